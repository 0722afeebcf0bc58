#!/usr/bin/env bash
# Draws the swap benchmark's JSON as an SVG: the time of one exchange against
# the strings' length, the copying mySwap beside std::swap, the median of the
# repetitions with bars from least to greatest. Given the recorded JSON too,
# it draws both runs on the same axes, a brief run against the recorded one.
# Usage: bench/plot-swap-cost.sh RESULTS.json OUT.svg [RECORDED.json]   (needs jq and gnuplot)
set -euo pipefail
if (($# != 2 && $# != 3)); then
    echo "usage: $0 RESULTS.json OUT.svg [RECORDED.json]" >&2
    exit 2
fi
# shellcheck source=bench/require.bash
source "$(dirname "$0")/require.bash"
require jq jq
require gnuplot gnuplot-nox
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Two blocks a run, mySwap's then stdSwap's, of lines: length, median, least
# and greatest time in ns. A length of 0 has no place on a logarithmic axis.
table() {
    jq -r '[.benchmarks[] | select(.run_type == "iteration")
        | (.name | capture("^swapStrings/(?<r>[^/]+)/(?<n>[0-9]+)$"))
          + {t: (.real_time * {ns: 1, us: 1e3, ms: 1e6, s: 1e9}[.time_unit])}
        | select(.n != "0") | .n |= tonumber]
        | group_by(.r)[] | (group_by(.n)[] | (map(.t) | sort) as $t | ($t | length) as $k
            | if $k < 5 then error("\(.[0].r) at \(.[0].n) bytes: fewer than 5 repetitions") else . end
            | [.[0].n, ($t[($k - 1) / 2 | floor] + $t[$k / 2 | floor]) / 2, $t[0], $t[-1]] | @tsv), "", ""' "$1"
}
table "$1" >"$work/results"
repetitions=$(jq '[.benchmarks[] | select(.run_type == "iteration" and (.name | startswith("swapStrings/")))]
    | group_by(.name) | map(length) | min' "$1")
spread="median of $repetitions repetitions, bars from least to greatest"
line="using (x(\$1)):2:3:4 with yerrorlines"
plot="'$work/results' index 0 $line pointtype 7 linewidth 2 linecolor 'dark-blue' title 'mySwap (copies)',"
plot+=" '' index 1 $line pointtype 5 linewidth 2 linecolor 'dark-red' title 'std::swap (moves)'"
title="Cost of one exchange of two strings\\n$spread"
if (($# == 3)); then
    table "$3" >"$work/recorded"
    line+=" pointsize 1.4 linecolor 'gray50'"
    plot+=", '$work/recorded' index 0 $line pointtype 6 title 'recorded mySwap',"
    plot+=" '' index 1 $line pointtype 4 title 'recorded std::swap'"
    title="A brief run (filled) beside the recorded one (open)\\n$spread"
fi

gnuplot <<GNUPLOT
set encoding utf8
set terminal svg size 600,480 fixed enhanced font "sans,16" background "white" name "swap_cost"
set output "$2"
set title "$title"
# Lengths on a base-2 logarithmic axis, broken between 15 and 16 bytes, where
# libstdc++ moves the characters from the string object to the heap: the gap
# keeps the points either side apart.
x(n) = log(n) / log(2) + (n >= 16 ? 3 : 0)
set autoscale fix
set offsets 0.4, 0.4, graph 0.06, graph 0.06
# Every length measured has a tick; 6 is too close to 15 for a label of its own.
set xtics ("" x(6), "15 B" x(15), "16 B" x(16), "64 B" x(64), "1 KiB" x(1024), "64 KiB" x(65536)) nomirror
set xtics add ("1 MiB" x(1048576))
set xlabel "string length: 6 B, 15 B, then powers of two"
set logscale y
set ytics ("1 ns" 1, "10 ns" 10, "100 ns" 100, "1 µs" 1e3, "10 µs" 1e4, "100 µs" 1e5, "1 ms" 1e6) nomirror
set ylabel "time per exchange"
set grid xtics ytics linecolor "gray80" dashtype 3
set border 3
set key below horizontal Left reverse samplen 1.5 width -3
boundary = x(15) + (x(16) - x(15)) / 2
set arrow from boundary, graph 0 to boundary, graph 0.86 nohead linewidth 3 linecolor "dark-orange" front
set label "15 | 16 bytes" at boundary, graph 0.9 center textcolor "dark-orange" front
set label "//" at boundary, graph 0 center front
set label "in the object" at boundary - 0.7, graph 0.36 rotate by 90 left textcolor "dark-orange" front
set label "on the heap" at boundary + 0.7, graph 0.36 rotate by 90 left textcolor "dark-orange" front
plot $plot
GNUPLOT
# gnuplot titles the document with the terminal's name; a reader's tool shows
# the title, so it says what the picture is.
said="Time of one exchange of two strings against their length: mySwap, which copies, and std::swap, which moves"
sed -i "s|<title>swap_cost</title>|<title>$said</title>|" "$2"
