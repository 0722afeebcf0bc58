#!/usr/bin/env bash
# Checks a picture of the swap benchmark as the README shows it, 600 pixels
# wide: it parses and renders, has a title of its own, and no text smaller
# than the README's 16-pixel body text.
# Usage: bench/check-picture.sh SVG...   (needs xmllint and rsvg-convert)
set -euo pipefail
if (($# == 0)); then
    echo "usage: $0 SVG..." >&2
    exit 2
fi
# shellcheck source=bench/require.bash
source "$(dirname "$0")/require.bash"
require xmllint libxml2-utils
require rsvg-convert librsvg2-bin
shown=600 body=16 verdict=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for svg; do
    rsvg-convert -w "$shown" -o "$work/shown.png" "$svg"
    title=$(xmllint --xpath 'string(/*[local-name()="svg"]/*[local-name()="title"])' "$svg")
    width=$(xmllint --xpath 'string(/*[local-name()="svg"]/@viewBox)' "$svg" | awk '{ print $3 }')
    # The least font size, as drawn at the width shown.
    smallest=$(grep -o 'font-size="[0-9.]*"' "$svg" | tr -dc '0-9.\n' | sort -g | head -n 1)
    drawn=$(awk -v s="${smallest:-0}" -v w="$width" 'BEGIN { printf "%.1f", s * '"$shown"' / w }')
    echo "$svg: title '$title', smallest text $drawn px at $shown px wide"
    if [ -z "$title" ] || [ "$title" = Gnuplot ] || awk "BEGIN { exit !($drawn < $body) }"; then
        echo "$svg: a title of its own and text of at least $body px are wanted" >&2
        verdict=1
    fi
done
exit $verdict
