#!/usr/bin/env bash
# Checks a picture of the swap benchmark as the README shows it, 600 pixels
# wide: it parses and renders, has a title of its own, and no text smaller
# than the README's 16-pixel body text.
# Usage: bench/check-picture.sh SVG...   (needs xmllint and rsvg-convert)
set -euo pipefail

(($#)) || {
    echo "usage: $0 SVG..." >&2
    exit 2
}
# shellcheck source=bench/require.bash
source "$(dirname "$0")/require.bash"
require xmllint libxml2-utils
require rsvg-convert librsvg2-bin
shown=600 body=16
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
verdict=0
for svg; do
    xmllint --noout "$svg"
    rsvg-convert -w "$shown" -o "$work/shown.png" "$svg"
    title=$(xmllint --xpath 'string(/*[local-name()="svg"]/*[local-name()="title"])' "$svg")
    if [ -z "$title" ] || [ "$title" = Gnuplot ]; then
        echo "$svg: no title of its own: '$title'" >&2
        verdict=1
    fi
    width=$(xmllint --xpath 'string(/*[local-name()="svg"]/@viewBox)' "$svg" | awk '{ print $3 }')
    # Each font size as drawn at the width shown.
    smallest=$(grep -o 'font-size="[0-9.]*"' "$svg" | tr -dc '0-9.\n' |
        awk -v w="$width" -v shown="$shown" 'NR == 1 || $1 < m { m = $1 } END { if (NR) printf "%.1f", m * shown / w }')
    if [ -z "$smallest" ] || awk -v s="$smallest" -v b="$body" 'BEGIN { exit !(s < b) }'; then
        echo "$svg: smallest text ${smallest:-(none)} px at $shown px wide, less than $body" >&2
        verdict=1
    fi
    echo "$svg: title '$title', smallest text $smallest px at $shown px wide"
done
exit $verdict
