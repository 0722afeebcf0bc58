#!/usr/bin/env bash
# How swap-demo ends under each address-space limit (ulimit -v), in steps of
# 8 KiB: prints each range of limits with the same outcome, the figures of
# the man page's BUGS section.
# Usage: bench/address-space-limits.sh [SWAP-DEMO [HIGHEST-KIB]]   (default build/swap-demo 8192)
set -euo pipefail
program=${1:-build/swap-demo}
highest=${2:-8192}
expected=$(dirname "$0")/../tests/expected-output
outcome() {
    local status=0
    (ulimit -v "$1" && exec "$program") >"$work/out" 2>"$work/err" || status=$?
    if ((status == 0)) && cmp -s "$expected" "$work/out"; then
        echo "runs normally"
    elif ((status > 128)); then
        echo "killed by signal $(kill -l $((status - 128)))"
    else
        echo "exits with status $status: $(head -c 80 "$work/err" | tr '\n' ' ')"
    fi
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
first=8 last=8 previous=$(outcome 8)
for ((kib = 16; kib <= highest; kib += 8)); do
    now=$(outcome "$kib")
    if [[ $now != "$previous" ]]; then
        echo "$first to $last KiB: $previous"
        first=$kib previous=$now
    fi
    last=$kib
done
echo "$first to $last KiB: $previous"
