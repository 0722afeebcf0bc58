#!/usr/bin/env bash
# Draws the swap benchmark's JSON as an SVG: time of one exchange against string
# length, the copying mySwap beside std::swap, the median of the repetitions
# with min-max bars. Given the recorded JSON too, it draws both runs on the
# same axes, so that a brief run can be set against the recorded one.
# Usage: bench/plot-swap-cost.sh RESULTS.json OUT.svg [RECORDED.json]   (needs jq and gnuplot)
set -euo pipefail

if (($# != 2 && $# != 3)); then
    echo "usage: $0 RESULTS.json OUT.svg [RECORDED.json]" >&2
    exit 2
fi
results=$1 svg=$2 recorded=${3:-}
# shellcheck source=bench/require.bash
source "$(dirname "$0")/require.bash"
require jq jq
require gnuplot gnuplot-nox
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One file per run and routine: length, then the median, least and greatest
# nanoseconds of its repetitions. A length of 0 has no place on a logarithmic
# axis and is left out.
table() {
    local json=$1 routine=$2 out=$3
    jq -r --arg routine "$routine" '
        [.benchmarks[]
         | select(.run_type == "iteration")
         | (.name | capture("^swapStrings/(?<r>[^/]+)/(?<n>[0-9]+)$")) as $m
         | select($m.r == $routine and ($m.n | tonumber) > 0)
         | {n: ($m.n | tonumber), t: (.real_time * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[.time_unit])}]
        | group_by(.n)[]
        | (map(.t) | sort) as $t
        | if ($t | length) < 5 then error("\(.[0].n) bytes: \($t | length) repetitions, fewer than 5") else . end
        | [.[0].n, (if ($t | length) % 2 == 1 then $t[($t | length - 1) / 2]
                    else ($t[($t | length) / 2 - 1] + $t[($t | length) / 2]) / 2 end), $t[0], $t[-1]]
        | @tsv
    ' "$json" >"$out"
    [ -s "$out" ] || {
        echo "$0: no swapStrings/$routine results in $json" >&2
        exit 1
    }
}
for routine in mySwap stdSwap; do
    table "$results" "$routine" "$work/results-$routine.dat"
    [ -z "$recorded" ] || table "$recorded" "$routine" "$work/recorded-$routine.dat"
done

# The axes fit the data: x from the least length to the greatest, y from the
# least time to the greatest, with a little room.
read -r xLow xHigh yLow yHigh < <(cat "$work"/*.dat |
    awk 'NR == 1 { a = $1; b = $1; c = $3; d = $4 }
         { if ($1 < a) a = $1; if ($1 > b) b = $1; if ($3 < c) c = $3; if ($4 > d) d = $4 }
         END { print a / 1.25, b * 1.25, c / 1.4, d * 1.4 }')

repetitions=$(jq '[.benchmarks[] | select(.run_type == "iteration" and (.name | startswith("swapStrings/")))]
    | group_by(.name) | map(length) | min' "$results")
spread="median of $repetitions repetitions, bars from least to greatest"
title="Cost of one exchange of two strings\\n$spread"
plots=(
    "'$work/results-mySwap.dat' using (x(\$1)):2:3:4 with yerrorlines pointtype 7 linewidth 2 linecolor 'dark-blue' title 'mySwap (copies)'"
    "'$work/results-stdSwap.dat' using (x(\$1)):2:3:4 with yerrorlines pointtype 5 linewidth 2 linecolor 'dark-red' title 'std::swap (moves)'"
)
if [ -n "$recorded" ]; then
    title="A brief run (filled) beside the recorded one (open)\\n$spread"
    plots+=(
        "'$work/recorded-mySwap.dat' using (x(\$1)):2:3:4 with yerrorlines pointtype 6 pointsize 1.4 linecolor 'gray50' title 'recorded mySwap'"
        "'$work/recorded-stdSwap.dat' using (x(\$1)):2:3:4 with yerrorlines pointtype 4 pointsize 1.4 linecolor 'gray50' title 'recorded std::swap'"
    )
fi
plot=$(printf '%s, ' "${plots[@]}")

gnuplot <<GNUPLOT
set encoding utf8
set terminal svg size 600,480 fixed enhanced font "sans,16" background "white" name "swap_cost"
set output "$svg"
set title "$title"
# Lengths on a base-2 logarithmic axis, broken between 15 and 16 bytes, where
# libstdc++ moves the characters from the string object to the heap: the gap
# keeps the points either side apart.
gap = 3.0
x(n) = log(n) / log(2) + (n >= 16 ? gap : 0)
set xrange [x($xLow):x($xHigh)]
# Every length measured has a tick; 6 is too close to 15 for a label of its own.
set xtics ("" x(6), "15 B" x(15), "16 B" x(16), "64 B" x(64), "1 KiB" x(1024), "64 KiB" x(65536), "1 MiB" x(1048576)) nomirror
set xlabel "string length: 6 B, 15 B, then powers of two"
set logscale y
set yrange [$yLow:$yHigh]
set ytics ("1 ns" 1, "10 ns" 10, "100 ns" 100, "1 µs" 1e3, "10 µs" 1e4, "100 µs" 1e5, "1 ms" 1e6) nomirror
set ylabel "time per exchange"
set grid xtics ytics linecolor "gray80" dashtype 3
set border 3
set key below horizontal Left reverse samplen 1.5 width -3
boundary = x(15) + (x(16) - x(15)) / 2
set arrow from boundary, graph 0 to boundary, graph 0.86 nohead linewidth 3 linecolor "dark-orange" front
set label "15 | 16 bytes" at boundary, graph 0.9 center textcolor "dark-orange" front
# The break in the axis, marked on it.
set label "//" at boundary, graph 0 center front
set label "in the object" at boundary - 0.7, graph 0.36 rotate by 90 left textcolor "dark-orange" front
set label "on the heap" at boundary + 0.7, graph 0.36 rotate by 90 left textcolor "dark-orange" front
plot ${plot%, }
GNUPLOT
# gnuplot titles the document with the terminal's name, an identifier; a
# reader's tool shows the title, so it says what the picture is.
sed -i 's|<title>swap_cost</title>|<title>Time of one exchange of two strings against their length: mySwap, which copies, and std::swap, which moves</title>|' "$svg"
