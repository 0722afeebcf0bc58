#!/usr/bin/env bash
# Records what is kept for the toolchain of a tree (processor, glibc version,
# libstdc++ release): run it for a new glibc or libstdc++, never for a new
# processor. The start-up order, recorded from a build laid out by the last
# recording until it no longer changes, and the figures that the man page's
# BUGS and bench/startup-cost.sh read: the address-space limits of the static
# and the dynamic program, and the least C program's instructions. A file
# whose contents stay the same is left untouched.
# Usage: bench/record-toolchain.sh [BUILD-DIR]   (default build, the README's tree)
set -euo pipefail
tree=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
build() {
    cmake -S "$top" -B "$tree" >/dev/null
    cmake --build "$tree" -t swap-demo >/dev/null
}
build
key=$(sed -n 's/^SWAP_DEMO_STARTUP_KEY:INTERNAL=//p' "$tree/CMakeCache.txt")
if [ -z "$key" ]; then
    echo "$0: $tree is no static PIE linked with lld: no start-up order is kept for it" >&2
    exit 1
fi
list=$top/cmake/startup-order/$key.txt
figures=$top/cmake/startup-order/$key.figures
# The entries alone: the versions in the header may differ by a point release.
entries() { grep -v '^#' "$1" 2>/dev/null || true; }
for round in 1 2 3 4 5; do
    perl "$top/bench/startup-order.pl" "$tree/swap-demo" >"$tree/startup-order.new"
    if cmp -s <(entries "$tree/startup-order.new") <(entries "$list"); then
        echo "$list: the same in round $round"
        break
    fi
    if ((round == 5)); then
        echo "$0: the start-up order of $key still changed in round $round" >&2
        exit 1
    fi
    mv "$tree/startup-order.new" "$list"
    build
done
rm -f "$tree/startup-order.new"

dynamic=$tree/toolchain-dynamic
cmake -S "$top" -B "$dynamic" -DSWAP_DEMO_STATIC=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$dynamic" -t swap-demo >/dev/null
{
    echo "# Figures of this toolchain that the man page's BUGS and bench/startup-cost.sh read," \
        "written by bench/record-toolchain.sh."
    echo "least-c-instructions=$("$top/bench/startup-cost.sh" --yardstick)"
    "$top/bench/address-space-limits.sh" "$tree/swap-demo" | sed 's/^/static=/'
    # Only the first and the last: those between name the program's path.
    "$top/bench/address-space-limits.sh" "$dynamic/swap-demo" | sed -n '1s/^/dynamic=/p; $s/^/dynamic=/p'
} >"$figures.new"
if cmp -s "$figures.new" "$figures"; then
    rm "$figures.new"
    echo "$figures: the same"
else
    mv "$figures.new" "$figures"
    echo "$figures: recorded"
    # The man page takes the figures in at configure.
    build
fi
