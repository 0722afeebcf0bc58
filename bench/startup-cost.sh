#!/usr/bin/env bash
# Start-up cost of swap-demo: a whole run of each program given, against the
# least C program that writes the same two lines and a floor with no C library.
# Prints a Markdown table; fails when the first program takes more than 0.95
# times the least C program's instructions under callgrind, or 1.05 natively.
# Usage: bench/startup-cost.sh [SWAP-DEMO [OTHER-BUILD...]]   (default build/swap-demo)
set -euo pipefail

callgrindLimit=0.95 nativeLimit=1.05
(($#)) || set -- build/swap-demo
# shellcheck source=bench/require.bash
source "$(dirname "$0")/require.bash"
require valgrind valgrind
require perf linux-perf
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
# The floor of any process start: no C library, two write calls and an exit.
cat >"$work/nolibc.c" <<'C'
#if defined(__x86_64__)
enum { sysWrite = 1, sysExit = 60 };
static long sys(long n, long a, const char* b, long c)
{
    long r;
    __asm__ volatile("syscall" : "=a"(r) : "a"(n), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
    return r;
}
#elif defined(__aarch64__)
enum { sysWrite = 64, sysExit = 93 };
static long sys(long n, long a, const char* b, long c)
{
    register long x8 __asm__("x8") = n, x0 __asm__("x0") = a, x2 __asm__("x2") = c;
    register const char* x1 __asm__("x1") = b;
    __asm__ volatile("svc 0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2) : "memory");
    return x0;
}
#else
#error "no system call sequence for this processor"
#endif
void _start(void)
{
    sys(sysWrite, 1, "Values before swap(): mickie, minnie\n", 37);
    sys(sysWrite, 1, "Values AFTER swap():  minnie, mickie\n", 37);
    sys(sysExit, 0, 0, 0);
}
C
${CC:-cc} -O2 -o "$work/least" "$work/least.c"
${CC:-cc} -O2 -static -nostdlib -fno-stack-protector -o "$work/nolibc" "$work/nolibc.c"

# Instructions of one run under callgrind: the same count for the same binary
# and environment.
callgrind() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
        sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}

# The smallest of five native counts of a perf event in user space, or nothing
# where perf cannot count it on this machine.
native() {
    local event=$1 program=$2 counts=() i
    for i in 1 2 3 4 5; do
        counts+=("$(perf stat -x, -e "$event" "$program" 2>&1 >/dev/null | awk -F, 'NR == 1 { print $1 }')")
    done
    printf '%s\n' "${counts[@]}" | grep -E '^[0-9]+$' | sort -n | head -1 || true
}

# Seconds for n runs of a program, started from this shell.
wall() {
    local program=$1 n=$2 start i
    start=$EPOCHREALTIME
    for ((i = 0; i < n; i++)); do "$program" >/dev/null; done
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }'
}

# Wall clock against the least C program, in alternating rounds so that both
# see the same machine.
wallRatio() {
    local program=$1 ours=0 theirs=0
    for _ in 1 2 3 4 5; do
        theirs=$(awk -v s="$theirs" -v t="$(wall "$work/least" 200)" 'BEGIN { print s + t }')
        ours=$(awk -v s="$ours" -v t="$(wall "$program" 200)" 'BEGIN { print s + t }')
    done
    awk -v o="$ours" -v t="$theirs" 'BEGIN { printf "%.2f", o / t }'
}

baseline=$(callgrind "$work/least")
nativeBaseline=$(native instructions:u "$work/least")
if [ -z "$nativeBaseline" ]; then
    echo "perf cannot count instructions on this machine: the native count and its limit are skipped" >&2
fi

# Prints the table row of a program, and leaves its counts in counted and nativeCount.
row() {
    local program=$1 name=$2 faults ratio=1.00
    counted=$(callgrind "$program")
    nativeCount=""
    [ -z "$nativeBaseline" ] || nativeCount=$(native instructions:u "$program")
    faults=$(native page-faults "$program")
    strip -o "$work/stripped" "$program"
    [ "$program" = "$work/least" ] || ratio=$(wallRatio "$program")
    awk -v name="$name" -v m="$counted" -v b="$baseline" -v n="$nativeCount" -v nb="$nativeBaseline" \
        -v f="${faults:--}" -v size="$(stat -c %s "$program")" -v stripped="$(stat -c %s "$work/stripped")" \
        -v w="$ratio" '
        function grouped(x, out) {
            for (out = ""; length(x) > 3; x = substr(x, 1, length(x) - 3)) out = "," substr(x, length(x) - 2) out
            return x out
        }
        BEGIN {
            nat = n == "" ? "not counted" : grouped(n)
            natRatio = n == "" || nb == "" ? "-" : sprintf("%.2f", n / nb)
            printf "| %s | %s | %.2f | %s | %s | %s | %s | %s | %s |\n", name, grouped(m), m / b, nat, natRatio,
                f, grouped(size), grouped(stripped), w
        }'
}

# True when count is within limit times base.
within() {
    awk -v m="$1" -v b="$2" -v l="$3" 'BEGIN { exit !(m <= l * b) }'
}

printf '| program | instructions (callgrind) | times C | instructions (native) | times C | page faults | size | stripped | wall clock, times C |\n'
printf '|---|---:|---:|---:|---:|---:|---:|---:|---:|\n'
row "$work/nolibc" "no C library (two write calls)"
row "$work/least" "least C program (dynamic, two writes)"
row "$1" "$1"
verdict=0
if ! within "$counted" "$baseline" "$callgrindLimit"; then
    echo "$1: over the limit of $callgrindLimit times the least C program under callgrind" >&2
    verdict=1
fi
if [ -n "$nativeCount" ] && [ -n "$nativeBaseline" ] && ! within "$nativeCount" "$nativeBaseline" "$nativeLimit"; then
    echo "$1: over the limit of $nativeLimit times the least C program natively" >&2
    verdict=1
fi
shift
for program; do
    row "$program" "$program"
done
exit $verdict
