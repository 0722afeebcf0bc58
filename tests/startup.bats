#!/usr/bin/env bats
# The static PIE's fast start, which no standard tool checks: it is linked by
# the start-up order recorded for its toolchain, laid out by it, and starts
# within the page-fault goal, where the same program linked without the order
# fails both checks; and bench/README.md states each goal of the start-up
# benchmark as bench/startup-goals.bash holds it.
# labels: upstream

load helpers

top=$BATS_TEST_DIRNAME/..
# shellcheck source=bench/startup-goals.bash
source "$top/bench/startup-goals.bash"

# The key of the toolchain that the compiler builds with: processor, glibc
# version, libstdc++ release.
toolchain_key() {
    local macros
    macros=$("$SWAP_DEMO_CXX" -dM -E -x c++ - <<<'#include <cstdio>') || return 1
    macro() { sed -n "s/^#define $1 \\([0-9]*\\)\$/\\1/p" <<<"$macros"; }
    echo "$(uname -m)-glibc$(macro __GLIBC__).$(macro __GLIBC_MINOR__)-libstdc++$(macro _GLIBCXX_RELEASE)"
}

# Skips a program that is not laid out by a start-up order: a dynamic one,
# one linked with GNU ld, and with needs_order one whose toolchain has none
# recorded, which the first test checks.
needs_lld() {
    [ "$SWAP_DEMO_LINKAGE" = static-pie ] || skip "a $SWAP_DEMO_LINKAGE program is not laid out by a start-up order"
    if grep -qx 'SWAP_DEMO_LLD:BOOL=OFF' "$SWAP_DEMO_BUILD_DIR/CMakeCache.txt"; then
        skip "linked with GNU ld (-DSWAP_DEMO_LLD=OFF), which takes no start-up order"
    fi
}
needs_order() {
    needs_lld
    [ -n "$SWAP_DEMO_STARTUP_ORDER" ] || skip "no start-up order is recorded for $(toolchain_key)"
}

# The program's own object linked as a static PIE with lld, without the order.
unordered() {
    local program=$BATS_FILE_TMPDIR/unordered
    [ -x "$program" ] || "$SWAP_DEMO_CXX" -static-pie -fuse-ld=lld -Wl,--gc-sections \
        "$SWAP_DEMO_BUILD_DIR/CMakeFiles/swap-demo.dir/main.cpp.o" -o "$program" || return 1
    echo "$program"
}

# laid_out PROGRAM: the first 40 functions of the order that the program
# holds lie within four times their summed size of each other. Without the
# order, those of the static program are spread over a megabyte.
laid_out() {
    nm -S --defined-only "$1" | perl -e '
        open(my $list, "<", $ARGV[0]) or die "$ARGV[0]: $!";
        my %rank;
        while (<$list>) { chomp; $rank{$_} //= $. unless /^#/ }
        my (%at, $low, $high, $sum);
        while (<STDIN>) {
            my @field = split;
            $at{$field[3]} = [hex $field[0], hex $field[1]] if @field == 4 && $field[2] =~ /^[tT]$/ && $rank{$field[3]};
        }
        for ((sort { $rank{$a} <=> $rank{$b} } keys %at)[0 .. 39]) {
            my ($address, $size) = @{$at{$_}};
            $low = $address if !defined $low || $address < $low;
            $high = $address + $size if !defined $high || $address + $size > $high;
            $sum += $size;
        }
        printf "span %d bytes, summed size %d bytes\n", $high - $low, $sum;
        exit($high - $low <= 4 * $sum ? 0 : 1);' "$SWAP_DEMO_STARTUP_ORDER"
}

# The least minor page faults of faultRuns runs, in the empty environment.
faults() {
    if [ ! -x "$BATS_FILE_TMPDIR/spawn" ]; then
        cc -O2 -o "$BATS_FILE_TMPDIR/spawn" "$top/bench/spawn.c" || return 1
    fi
    env -i "$BATS_FILE_TMPDIR/spawn" faults "$faultRuns" "$1"
}

@test "a static PIE is linked with lld by the start-up order recorded for its toolchain, or by none where none is" {
    local key recorded entries
    needs_lld
    readelf -p .comment "$binary" | grep -E 'Linker: .*LLD'
    key=$(toolchain_key)
    recorded="$top/cmake/startup-order/$key.txt"
    echo "toolchain $key; linked by: ${SWAP_DEMO_STARTUP_ORDER:-none}"
    if [ ! -f "$recorded" ]; then
        [ -z "$SWAP_DEMO_STARTUP_ORDER" ]
        return
    fi
    # The recorded list, then the variants of its routines.
    head -n 1 "$SWAP_DEMO_STARTUP_ORDER" | grep -F "/cmake/startup-order/$key.txt,"
    entries=$(grep -vc '^#' "$recorded")
    grep -v '^#' "$SWAP_DEMO_STARTUP_ORDER" | head -n "$entries" | diff <(grep -v '^#' "$recorded") -
}

@test "the program is laid out by its start-up order, and the same linked without it is not" {
    local control
    needs_order
    laid_out "$binary"
    control=$(unordered)
    run laid_out "$control"
    echo "without the order: $output"
    [ "$status" -eq 1 ]
}

@test "the program starts within the page-fault goal, and the same linked without the order does not" {
    local least control
    needs_order
    least=$(faults "$binary")
    control=$(faults "$(unordered)")
    echo "least page faults of $faultRuns runs: $least, without the order $control; goal $faultGoal"
    ((least <= faultGoal))
    ((control > faultGoal))
}

@test "bench/README.md states each goal and slack of the start-up benchmark as the script holds it" {
    local case
    # The page in one line, so that a phrase matches wherever the text wraps.
    tr -s ' \n' '  ' <"$top/bench/README.md" >"$BATS_TEST_TMPDIR/readme"
    for case in \
        "more than $callgrindLimit times the least C program's instructions" \
        "more than $faultGoal page faults in the least of $faultRuns runs" \
        "a wall clock of at most $wallGoal times the least C program's" \
        "$wallRounds rounds of $wallRuns paired runs" \
        "within $(awk -v s="$yardstickSlack" 'BEGIN { print s * 100 }')% of those recorded"; do
        grep -qF -- "$case" "$BATS_TEST_TMPDIR/readme" || {
            echo "bench/README.md does not say: $case"
            return 1
        }
    done
}
