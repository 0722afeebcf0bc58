#!/usr/bin/env bash
# Records again what is kept for one toolchain: the start-up order of the
# tree's processor, glibc and libstdc++, built and recorded until it no longer
# changes, keeping at its end what the list had that this machine's run did
# not touch (glibc picks its string routines by processor); then prints the figures that the man page's BUGS section and
# bench/startup-cost.sh's yardstick keep for it, to be written in by hand.
# Usage: bench/record-toolchain.sh [BUILD-DIR]   (default build, the README's tree)
set -euo pipefail
tree=${1:-build}
source=$(cd "$(dirname "$0")/.." && pwd)
manifest=$tree/swap-demo.manifest
if [ ! -f "$manifest" ]; then
    echo "$0: no $manifest: configure the tree first (cmake -S . -B $tree)" >&2
    exit 1
fi
key=$(sed -n 's/^toolchain=//p' "$manifest")
if [ -z "$key" ]; then
    echo "$0: $tree links without lld, or its probe could not run: no start-up order is kept for it" >&2
    exit 1
fi
list=$source/cmake/startup-order/$key.txt
# The first build lays the program out by no list, or the old one; each
# round records from a build laid out by the last.
for round in 1 2 3 4; do
    cmake -S "$source" -B "$tree" >/dev/null
    cmake --build "$tree" -t swap-demo >/dev/null
    "$source/bench/record-startup-order.sh" "$tree/swap-demo" >"$tree/startup-order.new"
    cp "$tree/startup-order.new" "$tree/startup-order.txt"
    if [ -f "$list" ]; then
        # awk, not grep -v, whose status is 1 where nothing is kept.
        awk 'NR == FNR { seen[$0] = 1; next } !/^#/ && !seen[$0]' "$tree/startup-order.new" "$list" \
            >>"$tree/startup-order.txt"
    fi
    if [ -f "$list" ] && cmp -s <(grep -v '^#' "$list") <(grep -v '^#' "$tree/startup-order.txt"); then
        echo "start-up order of $key: unchanged in round $round ($list)"
        break
    fi
    mv "$tree/startup-order.txt" "$list"
    echo "start-up order of $key: recorded in round $round"
done
cmake -S "$source" -B "$tree" >/dev/null
cmake --build "$tree" -t swap-demo >/dev/null
echo "for the man page's BUGS section, $key:"
"$source/bench/address-space-limits.sh" "$tree/swap-demo"
echo "for bench/startup-cost.sh's yardstick, the least C program's instructions and the gate:"
"$source/bench/startup-cost.sh" "$tree/swap-demo"
