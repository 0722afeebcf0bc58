#!/usr/bin/env bash
# Records the functions and data that one run of swap-demo touches, first
# touch first, as the symbol ordering list that lld lays the program out by:
# the start-up path then sits in few pages. A list made with another toolchain
# or processor only orders less of the path; the program stays the same.
# Usage: bench/record-startup-order.sh BUILT-SWAP-DEMO >cmake/startup-order.txt
#        (a static build that keeps its symbols; needs valgrind and a C compiler)
set -euo pipefail

if (($# != 1)); then
    echo "usage: $0 BUILT-SWAP-DEMO" >&2
    exit 2
fi
program=$1
# shellcheck source=bench/require.bash
source "$(dirname "$0")/require.bash"
require valgrind valgrind
cc=${CC:-cc}
require "$cc" gcc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Code from a native single-step run, which takes the routines glibc picks for
# this processor; data from every load and store under valgrind, whose
# emulated processor may pick others (those are kept too). Both from an empty
# environment, so that no caller's variables show up.
"$cc" -O2 -o "$work/spawn" "$(dirname "$0")/spawn.c"
env -i "$work/spawn" steps "$program" >"$work/steps"
env -i valgrind --tool=lackey --trace-mem=yes --log-file="$work/trace" "$program" >/dev/null
readelf -sW "$program" >"$work/symbols"
entry=$(readelf -hW "$program" | awk '$1 == "Entry" { print $4 }')

version() { "$@" 2>&1 | head -1; }
printf '# Functions and data that one run of swap-demo touches, first touch first.\n'
printf '# Made by bench/record-startup-order.sh on %s with:\n' "$(uname -m)"
printf '#   %s\n' "$(version "${CXX:-c++}" --version)" "$(version ld.lld --version)" \
    "$(version ldd --version)" "$(version valgrind --version)"

perl -e '
    my ($symbols, $steps, $trace, $entry) = @ARGV;
    my @symbols;
    # Functions and data objects; thread-local ones are left out, as their
    # values are offsets, not addresses.
    open(my $table, "<", $symbols) or die "$symbols: $!";
    # readelf names an IFUNC "<OS specific>: 10" when the ELF header says no OS.
    while (<$table>) {
        next unless /^ *[0-9]+: ([0-9a-f]+) +(0x[0-9a-f]+|[0-9]+) (?:FUNC|IFUNC|OBJECT|<OS specific>: 10) +\S+ +\S+ +[0-9]+ (\S+)$/;
        my ($value, $size, $name) = (hex($1), $2 =~ /^0x/ ? hex($2) : $2, $3);
        # Assembly routines may have no size: such a symbol runs to the next one.
        push @symbols, [$value, $size > 0 ? $value + $size : undef, $name];
    }
    @symbols = sort { $a->[0] <=> $b->[0] || $a->[2] cmp $b->[2] } @symbols;
    for my $i (0 .. $#symbols) {
        next if defined $symbols[$i][1];
        my $next = $i + 1;
        $next++ while $next <= $#symbols && $symbols[$next][0] == $symbols[$i][0];
        $symbols[$i][1] = $next <= $#symbols ? $symbols[$next][0] : $symbols[$i][0];
    }
    my %seen;
    sub touch {
        my ($address) = @_;
        my ($low, $high) = (0, $#symbols);
        while ($low < $high) {
            my $middle = int(($low + $high + 1) / 2);
            if ($symbols[$middle][0] <= $address) { $low = $middle } else { $high = $middle - 1 }
        }
        my $symbol = $symbols[$low];
        print "$symbol->[2]\n" if $symbol->[0] <= $address && $address < $symbol->[1] && !$seen{$symbol->[2]}++;
    }
    open(my $stepped, "<", $steps) or die "$steps: $!";
    touch(hex($entry) + hex($_)) while <$stepped>;
    # The first instruction traced is the entry point, which tells where
    # valgrind loaded the position-independent program.
    my $base;
    open(my $accesses, "<", $trace) or die "$trace: $!";
    while (<$accesses>) {
        next unless /^ ?[ILSM] +([0-9a-f]+),/;
        $base //= hex($1) - hex($entry);
        touch(hex($1) - $base);
    }
' "$work/symbols" "$work/steps" "$work/trace" "$entry"
