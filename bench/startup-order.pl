# Maps a native single-step trace and a valgrind load/store trace of
# swap-demo to its symbols, first touch first: the start-up order list.
# Usage: perl bench/startup-order.pl SYMBOLS STEPS TRACE ENTRY
#   SYMBOLS from readelf -sW, STEPS from spawn steps, TRACE from lackey.
use strict;
use warnings;
# Addresses are 64-bit: hex() of them is fine on a 64-bit perl.
no warnings "portable";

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
while (<$stepped>) {
    chomp;
    touch(hex($entry) + hex($_));
}
# The first instruction traced is the entry point, which tells where
# valgrind loaded the position-independent program.
my $base;
open(my $accesses, "<", $trace) or die "$trace: $!";
while (<$accesses>) {
    next unless /^ ?[ILSM] +([0-9a-f]+),/;
    $base //= hex($1) - hex($entry);
    touch(hex($1) - $base);
}
