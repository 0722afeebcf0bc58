#!/usr/bin/env bash
# Start-up cost of swap-demo: a whole run of each program given, against the
# least C program that writes the same two lines, the same in a static glibc
# program, and a floor with no C library. Prints a Markdown table; fails when
# the first program takes more than callgrindLimit times the least C
# program's instructions under callgrind, has more page faults than it, or
# more than faultGoal in the least of 50 runs (bench/README.md says them,
# and tests/docs.bats compares).
# Usage: bench/startup-cost.sh [SWAP-DEMO [[NAME=]OTHER-PROGRAM...]]   (default build/swap-demo)
#        bench/startup-cost.sh --yardstick   (prints the least C program's instructions)
set -euo pipefail

callgrindLimit=0.95 faultGoal=36 wallGoal=0.80 yardstickLow=80000 yardstickHigh=150000 yardstickSlack=0.05
# Rounds of paired runs for the wall clock, and runs of each program a round.
rounds=7 runs=200
(($#)) || set -- build/swap-demo
# shellcheck source=bench/require.bash
source "$(dirname "$0")/require.bash"
require valgrind valgrind
cc=${CC:-cc}
require "$cc" gcc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The two lines, from the tests' expected output, as C byte arrays.
bytes() {
    local line=$1 i
    for ((i = 0; i < ${#line}; i++)); do printf "%d, " "'${line:i:1}"; done
    printf '10'
}
{
    mapfile -t lines <"$(dirname "$0")/../tests/expected-output"
    printf 'static const char before[] = { %s };\n' "$(bytes "${lines[0]}")"
    printf 'static const char after[] = { %s };\n' "$(bytes "${lines[1]}")"
} >"$work/lines.h"
cat >"$work/least.c" <<'C'
#include <unistd.h>
#include "lines.h"
int main(void)
{
    write(1, before, sizeof before);
    write(1, after, sizeof after);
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
#include "lines.h"
void _start(void)
{
    sys(sysWrite, 1, before, sizeof before);
    sys(sysWrite, 1, after, sizeof after);
    sys(sysExit, 0, 0, 0);
}
C
"$cc" -O2 -o "$work/least" "$work/least.c"
# The floor with glibc: the same two writes in a hardened static PIE.
"$cc" -O2 -fPIE -static-pie -fstack-protector-strong -Wl,-z,relro,-z,now -o "$work/static" "$work/least.c"
"$cc" -O2 -static -nostdlib -fno-stack-protector -o "$work/nolibc" "$work/nolibc.c"
"$cc" -O2 -o "$work/spawn" "$(dirname "$0")/spawn.c"

# Every program runs in one fixed environment, the empty one, so that the
# figures do not depend on the caller's: glibc's start-up reads each variable.
valgrind=$(command -v valgrind)
manyVariables=()
for i in $(seq 1000); do manyVariables+=("VARIABLE_$i=value"); done

# Instructions of one run under callgrind: the same count for the same binary
# and environment. Arguments after the program are added to the environment.
callgrind() {
    local program=$1 count
    shift
    count=$(env -i "$@" "$valgrind" --tool=callgrind --callgrind-out-file=/dev/null "$program" 2>&1 >/dev/null |
        sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p')
    [ -n "$count" ] || {
        echo "$0: callgrind counted nothing for $program" >&2
        return 1
    }
    echo "$count"
}

# Least minor page faults (the child's rusage) and least peak resident set, of 10 runs.
measure() { env -i "$work/spawn" measure 10 "$1"; }

# Paired wall clock against the least C program: each round alternates runs
# of both, started by posix_spawn with no shell between. Median (min-max).
wallRatio() {
    env -i "$work/spawn" pair "$rounds" "$runs" "$1" "$work/least" | sort -n |
        awk '{ r[NR] = $1 } END { printf "%.2f (%.2f-%.2f)", r[int((NR + 1) / 2)], r[1], r[NR] }'
}

grouped() {
    printf '%s' "$1" | awk '{
        for (out = ""; length($0) > 3; $0 = substr($0, 1, length($0) - 3)) out = "," substr($0, length($0) - 2) out
        print $0 out }'
}

baseline=$(callgrind "$work/least")
if [ "$1" = --yardstick ]; then
    echo "$baseline"
    exit 0
fi
# The yardstick must be the least C program: linked with libstdc++ as well it
# would count 1,694,298 on Debian 12, and the gate would pass anything. Where
# the program's tree names a toolchain whose figures are recorded
# (bench/record-toolchain.sh), the count is within yardstickSlack of the
# recorded one; elsewhere within yardstickLow to yardstickHigh.
figures=$(dirname "$0")/../cmake/startup-order/$(sed -n 's/^toolchain=//p' "$(dirname "${1#*=}")/swap-demo.manifest" 2>/dev/null).figures
if [ -f "$figures" ]; then
    recorded=$(sed -n 's/^least-c-instructions=//p' "$figures")
    yardstickLow=$(awk -v r="$recorded" -v s="$yardstickSlack" 'BEGIN { printf "%d", r * (1 - s) }')
    yardstickHigh=$(awk -v r="$recorded" -v s="$yardstickSlack" 'BEGIN { printf "%d", r * (1 + s) }')
fi
if ((baseline < yardstickLow || baseline > yardstickHigh)); then
    echo "$0: the least C program counts $baseline instructions, outside $yardstickLow to $yardstickHigh" >&2
    exit 1
fi

# Prints the table row of a program, and leaves its figures in counted, faults and wall.
row() {
    local program=$1 name=$2 many figures resident perVariable
    # The least C program was counted for the baseline already.
    counted=$baseline
    [ "$program" = "$work/least" ] || counted=$(callgrind "$program")
    many=$(callgrind "$program" "${manyVariables[@]}")
    perVariable=$(awk -v a="$counted" -v b="$many" 'BEGIN { printf "%.0f", (b - a) / 1000 }')
    figures=$(measure "$program")
    read -r faults resident <<<"$figures"
    wall="1.00"
    [ "$program" = "$work/least" ] || wall=$(wallRatio "$program")
    printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$(grouped "$counted")" \
        "$(awk -v m="$counted" -v b="$baseline" 'BEGIN { printf "%.2f", m / b }')" "$perVariable" \
        "$faults" "$(grouped "$resident")" "$(grouped "$(stat -Lc %s "$program")")" "$wall"
}

# True when count is within limit times base.
within() {
    awk -v m="$1" -v b="$2" -v l="$3" 'BEGIN { exit !(m <= l * b) }'
}

# A program is given as NAME=PATH, or as its path, which names it.
named() {
    program=${1#*=} name=${1%%=*}
    [ "$name" != "$1" ] || name=$1
}

named "$1"
gated=$program gatedName=$name
shift
echo "Empty environment; $(uname -m), $(nproc) processors, Linux $(uname -r), $(ldd --version | head -1);" \
    "wall clock: $rounds rounds of $runs paired runs."
echo
printf '| program | instructions (callgrind) | times C | per variable | page faults | peak resident (KiB) | size (bytes) | wall clock, times C |\n'
printf '|---|---:|---:|---:|---:|---:|---:|---:|\n'
row "$work/nolibc" "no C library (two write calls)"
row "$work/static" "static glibc C program (two writes)"
row "$work/least" "least C program (dynamic, two writes)"
baselineFaults=$faults
row "$gated" "$gatedName"
gatedCount=$counted gatedFaults=$faults gatedWall=${wall%% *}
for argument; do
    named "$argument"
    row "$program" "$name"
done
echo

verdict=0
ratio=$(awk -v m="$gatedCount" -v b="$baseline" 'BEGIN { printf "%.3f", m / b }')
if within "$gatedCount" "$baseline" "$callgrindLimit"; then
    echo "pass: $gatedName takes $ratio times the least C program's instructions (limit $callgrindLimit)"
else
    echo "FAIL: $gatedName takes $ratio times the least C program's instructions, over the limit of $callgrindLimit" >&2
    verdict=1
fi
if ((gatedFaults <= baselineFaults)); then
    echo "pass: $gatedName has $gatedFaults page faults, the least C program $baselineFaults"
else
    echo "FAIL: $gatedName has $gatedFaults page faults, more than the least C program's $baselineFaults" >&2
    verdict=1
fi
# The fault goal is a gate, on the least of 50 runs: over 300 such
# measurements of the default build (Debian 12, one machine, 100 of them
# beside 4 busy loops) it was 34 or 35, so a build over the goal is over it
# by more than the noise. The least of 10 runs, as in the table, ranged from
# 34 to 36.
goalFaults=$(env -i "$work/spawn" measure 50 "$gated" | cut -d' ' -f1)
if ((goalFaults <= faultGoal)); then
    echo "pass: $gatedName has $goalFaults page faults in the least of 50 runs (goal: at most $faultGoal)"
else
    echo "FAIL: $gatedName has $goalFaults page faults in the least of 50 runs, over the goal of $faultGoal" >&2
    verdict=1
fi
# The fault goal on each stand-in processor (bench/stand-in-processors), net
# of the tunables' own cost: what a no-op tunable adds to a native run.
# Interleaved, 5 rounds of 10 runs under each; the least of the 50.
if [ "$(uname -m)" = x86_64 ]; then
    declare -A leastFaults leastResident
    mapfile -t standIns < <(grep -v '^#' "$(dirname "$0")/stand-in-processors")
    for round in 1 2 3 4 5; do
        for line in "${standIns[@]}"; do
            read -r name tunable <<<"$line"
            environment=()
            [ "$tunable" = - ] || environment=("GLIBC_TUNABLES=$tunable")
            read -r faults resident < <(env -i "${environment[@]}" "$work/spawn" measure 10 "$gated")
            if ((round == 1 || faults < leastFaults[$name])); then leastFaults[$name]=$faults; fi
            if ((round == 1 || resident < leastResident[$name])); then leastResident[$name]=$resident; fi
        done
    done
    own=$((leastFaults[no-op] - leastFaults[native]))
    for line in "${standIns[@]}"; do
        read -r name tunable <<<"$line"
        case $name in native | no-op) continue ;; esac
        net=$((leastFaults[$name] - own))
        said="$gatedName has ${leastFaults[$name]} page faults on $name, $net net of the tunables' own $own,"
        said+=" peak resident ${leastResident[$name]} KiB (no-op ${leastResident[no-op]} KiB)"
        if ((net <= faultGoal)); then
            echo "pass: $said (goal: at most $faultGoal)"
        else
            echo "FAIL: $said, over the goal of $faultGoal" >&2
            verdict=1
        fi
    done
fi
# Reported only: wall clock is too noisy on a shared machine to gate on.
if awk "BEGIN { exit !($gatedWall <= $wallGoal) }"; then
    echo "goal met: wall clock $gatedWall times the least C program (goal: at most $wallGoal)"
else
    echo "goal not met: wall clock $gatedWall times the least C program (goal: at most $wallGoal)"
fi
exit $verdict
