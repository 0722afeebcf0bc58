#!/usr/bin/env bash
# How swap-demo ends under each address-space limit (ulimit -v) from 8 KiB up,
# in steps of 8 KiB: prints each range of limits with the same outcome, as
# "FIRST LAST OUTCOME" in KiB, the figures of the man page's BUGS section.
# Usage: bench/address-space-limits.sh [SWAP-DEMO [HIGHEST-KIB]]   (default build/swap-demo 8192)
set -euo pipefail
program=${1:-build/swap-demo}
expected=$(dirname "$0")/../tests/expected-output
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((kib = 8; kib <= ${2:-8192}; kib += 8)); do
    status=0
    (ulimit -v "$kib" && exec "$program") >"$work/out" 2>"$work/err" || status=$?
    if ((status == 0)) && cmp -s "$expected" "$work/out"; then
        echo "$kib runs normally"
    elif ((status > 128)); then
        echo "$kib killed by signal $(kill -l $((status - 128)))"
    else
        echo "$kib exits with status $status: $(head -c 80 "$work/err" | tr '\n' ' ' | sed 's/ *$//')"
    fi
# The shell says "Segmentation fault" of each run so killed.
done 2>/dev/null | awk '{ kib = $1; sub(/^[0-9]+ /, "") }
    $0 != outcome { if (NR > 1) print first, last, outcome; first = kib; outcome = $0 }
    { last = kib } END { print first, last, outcome }'
