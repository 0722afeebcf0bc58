#!/usr/bin/env bash
# Start-up cost of swap-demo: a whole run of each program given against the
# least C program that writes the same two lines, as a Markdown table. Fails
# where the first takes more than callgrindLimit times the least C program's
# instructions under callgrind, has more page faults than it, or more than
# faultGoal, natively or on a stand-in processor (bench/startup-goals.bash).
# Usage: bench/startup-cost.sh SWAP-DEMO [[NAME=]OTHER-PROGRAM...]
#        bench/startup-cost.sh --yardstick   (the least C program's instructions)
set -euo pipefail
bench=$(dirname "$0")
# shellcheck source=bench/startup-goals.bash
source "$bench/startup-goals.bash"
# shellcheck source=bench/require.bash
source "$bench/require.bash"
require valgrind valgrind
cc=${CC:-cc}
require "$cc" gcc
if (($# == 0)); then
    echo "usage: $0 SWAP-DEMO [[NAME=]OTHER-PROGRAM...] | $0 --yardstick" >&2
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The least C program: a write for each line of the tests' expected output.
{
    printf '#include <unistd.h>\nint main(void)\n{\n'
    sed 's/.*/    write(1, "&\\n", sizeof "&\\n" - 1);/' "$bench/../tests/expected-output"
    printf '    return 0;\n}\n'
} >"$work/least.c"
"$cc" -O2 -o "$work/least" "$work/least.c"
"$cc" -O2 -o "$work/spawn" "$bench/spawn.c"

# Every run is in the empty environment, so that no figure depends on the
# caller's: glibc's start-up reads each variable. Under callgrind, the same
# binary counts the same instructions.
valgrind=$(command -v valgrind)
callgrind() {
    env -i "$valgrind" --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
        sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' | grep . || {
        echo "$0: callgrind counted nothing for $1" >&2
        return 1
    }
}
# The least page faults of runs RUNS of PROGRAM, in the environment given.
faults() { env -i "${@:3}" "$work/spawn" faults "$1" "$2"; }
least=$(callgrind "$work/least")
if [ "$1" = --yardstick ]; then
    echo "$least"
    exit 0
fi
verdicts=()
fail() { verdicts+=("FAIL: $*"); }
within() { awk -v m="$1" -v l="$2" 'BEGIN { exit !(m <= l) }'; }

# The yardstick must be the least C program: linked with libstdc++ as well it
# would count 16 times as many, and the gate would pass anything. It needs
# only the processor and glibc of a recorded toolchain.
version=$(getconf GNU_LIBC_VERSION)
figures=("$bench/../cmake/startup-order/$(uname -m)-glibc${version#glibc }-"*.figures)
recorded=$(sed -n 's/^least-c-instructions=//p' "${figures[0]}" 2>/dev/null || true)
deviation=$(awk -v c="$least" -v r="${recorded:-0}" 'BEGIN { d = r ? c / r - 1 : 1; print d < 0 ? -d : d }')
if [ -z "$recorded" ]; then
    fail "no figures are recorded for $(uname -m) and $version: bench/record-toolchain.sh records them"
elif ! within "$deviation" "$yardstickSlack"; then
    fail "the least C program counts $least instructions, not within $yardstickSlack of the $recorded recorded"
fi

echo "Empty environment; $(uname -m), $(nproc) processors, Linux $(uname -r), $version;" \
    "wall clock: $wallRounds rounds of $wallRuns paired runs."
echo
echo '| program | instructions (callgrind) | times C | page faults | wall clock, times C |'
echo '|---|---:|---:|---:|---:|'
leastFaults=$(faults "$faultRuns" "$work/least")
printf '| least C program (dynamic, two writes) | %d | 1.00 | %d | 1.00 |\n' "$least" "$leastFaults"
for argument; do
    program=${argument#*=} name=${argument%%=*}
    count=$(callgrind "$program")
    ratio=$(awk -v m="$count" -v b="$least" 'BEGIN { printf "%.3f", m / b }')
    pageFaults=$(faults "$faultRuns" "$program")
    wall=$(env -i "$work/spawn" pair "$wallRounds" "$wallRuns" "$program" "$work/least" | sort -n |
        awk '{ r[NR] = $1 } END { printf "%.2f (%.2f-%.2f)", r[int((NR + 1) / 2)], r[1], r[NR] }')
    printf '| %s | %d | %.2f | %d | %s |\n' "$name" "$count" "$ratio" "$pageFaults" "$wall"
    [ "$argument" = "$1" ] || continue
    within "$ratio" "$callgrindLimit" || fail "$name takes $ratio times the least C program's instructions"
    ((pageFaults <= leastFaults)) || fail "$name has $pageFaults page faults, more than the least C program"
    ((pageFaults <= faultGoal)) || fail "$name has $pageFaults page faults, over the goal of $faultGoal"
    goal="goal met"
    within "${wall%% *}" "$wallGoal" || goal="goal not met, reported only"
    said="$goal: $name takes ${wall%% *} times the least C program's wall clock (goal: at most $wallGoal)"
done
echo

# On each stand-in processor of bench/stand-in-processors (glibc's CPU
# tunables), in 5 interleaved rounds, net of the tunables' own faults: those
# that a no-op tunable adds to a native run.
if [ "$(uname -m)" = x86_64 ]; then
    declare -A standIn
    mapfile -t standIns < <(grep -v '^#' "$bench/stand-in-processors")
    for round in 1 2 3 4 5; do
        for line in "${standIns[@]}"; do
            read -r name tunable <<<"$line"
            environment=()
            [ "$tunable" = - ] || environment=("GLIBC_TUNABLES=$tunable")
            count=$(faults $((faultRuns / 5)) "${1#*=}" "${environment[@]}")
            ((round > 1 && standIn[$name] <= count)) || standIn[$name]=$count
        done
    done
    own=$((standIn[no-op] - standIn[native]))
    echo "natively: ${standIn[native]} page faults; under the no-op tunable: ${standIn[no-op]}"
    for line in "${standIns[@]}"; do
        read -r name tunable <<<"$line"
        case $name in native | no-op) continue ;; esac
        echo "on $name: ${standIn[$name]} page faults, $((standIn[$name] - own)) net of the tunables' own $own"
        ((standIn[$name] - own <= faultGoal)) || fail "on $name, $((standIn[$name] - own)) page faults net"
    done
fi
echo "$said"
if ((${#verdicts[@]})); then
    printf '%s\n' "${verdicts[@]}" >&2
    exit 1
fi
