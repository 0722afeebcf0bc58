#!/usr/bin/env bash
# Start-up cost of swap-demo: instructions of a whole run, counted by callgrind,
# against the least C program that writes the same two lines with two write calls.
# Usage: bench/startup-cost.sh [path/to/swap-demo]   (fails above 1.2 times the C program)
set -euo pipefail

program=${1:-build/swap-demo}
limit=1.2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/least.c" <<'C'
#include <unistd.h>
int main(void)
{
    write(1, "Values before swap(): mickie, minnie\n", 37);
    write(1, "Values AFTER swap():  minnie, mickie\n", 37);
    return 0;
}
C
${CC:-cc} -O2 -o "$work/least" "$work/least.c"

# Prints the instructions that one run of the command executes.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}

baseline=$(instructions "$work/least")
measured=$(instructions "$program")
awk -v p="$program" -v m="$measured" -v b="$baseline" -v l="$limit" 'BEGIN {
    printf "%-40s %12d instructions\n", "least C program (dynamic, two writes)", b
    printf "%-40s %12d instructions (%.3f times)\n", p, m, m / b
    if (m > l * b) { printf "over the limit of %.1f times\n", l; exit 1 }
}'
