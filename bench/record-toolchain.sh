#!/usr/bin/env bash
# Records what is kept for one toolchain (processor, glibc version, libstdc++
# release), run on a new glibc or libstdc++, never for a new processor: the
# start-up order, built and recorded until it no longer changes, and the
# figures that the man page's BUGS and the start-up gate read (the address-
# space limits of the static and the dynamic program, the least C program's
# instructions). A file whose contents stay the same is left untouched.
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
figures=$source/cmake/startup-order/$key.figures

# keep NEW FILE: moves NEW over FILE unless both hold the same.
keep() {
    if cmp -s "$1" "$2"; then
        rm "$1"
        echo "$2: unchanged"
    else
        mv "$1" "$2"
        echo "$2: recorded"
    fi
}

# The first build lays the program out by no list, or the old one; each
# round records from a build laid out by the last.
build() {
    cmake -S "$source" -B "$tree" >/dev/null
    cmake --build "$tree" -t swap-demo >/dev/null
}
for round in 1 2 3 4 5; do
    build
    "$source/bench/record-startup-order.sh" "$tree/swap-demo" >"$tree/startup-order.new"
    if cmp -s "$tree/startup-order.new" "$list"; then
        break
    fi
    if ((round == 5)); then
        echo "$0: the start-up order of $key still changed in round $round" >&2
        exit 1
    fi
    mv "$tree/startup-order.new" "$list"
done
rm -f "$tree/startup-order.new"
echo "$list: as recorded in round $round"

# The dynamic program beside it, for the man page's second figures.
dynamic=$tree/toolchain-dynamic
cmake -S "$source" -B "$dynamic" -DSWAP_DEMO_STATIC=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$dynamic" -t swap-demo >/dev/null
ranges() { "$source/bench/address-space-limits.sh" "$2" | sed "s/ *\$//; s/^\\([0-9]*\\) to \\([0-9]*\\) KiB: /$1=\\1 \\2 /"; }
{
    echo "# Figures of this toolchain that the man page's BUGS and the start-up gate read, written by bench/record-toolchain.sh."
    echo "least-c-instructions=$("$source/bench/startup-cost.sh" --yardstick)"
    ranges static "$tree/swap-demo"
    # Only the first and the last: those between name the program's path.
    ranges dynamic "$dynamic/swap-demo" | sed -n '1p;$p'
} >"$figures.new"
keep "$figures.new" "$figures"
# The man page takes the figures in at configure.
build
