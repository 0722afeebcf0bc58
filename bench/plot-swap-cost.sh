#!/usr/bin/env bash
# Draws the swap benchmark's JSON as an SVG: time of one exchange against string
# length, the copying mySwap beside std::swap, both axes logarithmic.
# Usage: bench/plot-swap-cost.sh RESULTS.json OUT.svg   (needs jq and gnuplot)
set -euo pipefail

if (($# != 2)); then
    echo "usage: $0 RESULTS.json OUT.svg" >&2
    exit 2
fi
results=$1 svg=$2
# shellcheck source=bench/require.bash
source "$(dirname "$0")/require.bash"
require jq jq
require gnuplot gnuplot-nox
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One file per routine: length, then nanoseconds. A length of 0 has no place
# on a logarithmic axis and is left out.
for routine in mySwap stdSwap; do
    jq -r --arg routine "$routine" '
        .benchmarks[]
        | select(.run_type == "iteration")
        | (.name | capture("^swapStrings/(?<r>[^/]+)/(?<n>[0-9]+)$")) as $m
        | select($m.r == $routine and ($m.n | tonumber) > 0)
        | ($m.n + " " + (.real_time * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[.time_unit] | tostring))
    ' "$results" >"$work/$routine.dat"
    [ -s "$work/$routine.dat" ] || {
        echo "$0: no swapStrings/$routine results in $results" >&2
        exit 1
    }
done

gnuplot <<GNUPLOT
set terminal svg size 720,440 dynamic enhanced font "sans,12" background "white"
set output "$svg"
set title "Cost of one exchange of two strings"
set xlabel "string length in bytes"
set ylabel "time per exchange (ns)"
set logscale xy
set format x "10^{%L}"
set format y "10^{%L}"
set grid
set key top left Left reverse
# libstdc++ keeps up to 15 bytes inside the string object; 16 and more are on the heap.
set arrow from 15.5, graph 0 to 15.5, graph 1 nohead dashtype 2 linecolor "gray40"
set label "short-string limit" at 15.5, graph 0.06 offset 0.5, 0 textcolor "gray40"
plot "$work/mySwap.dat" using 1:2 with linespoints pointtype 7 title "mySwap (copies)", \
     "$work/stdSwap.dat" using 1:2 with linespoints pointtype 5 title "std::swap (hands storage over)"
GNUPLOT
