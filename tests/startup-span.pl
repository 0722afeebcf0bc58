# Reads nm -S of a program on stdin and fails unless the first 40 functions
# of the start-up order (the list named) that the program holds lie within
# four times their summed size of each other.
# Usage: nm -S --defined-only PROGRAM | perl tests/startup-span.pl ORDER-LIST
use strict;
use warnings;
no warnings "portable";    # 64-bit addresses

my ($order) = @ARGV;
open(my $list, "<", $order) or die "$order: $!";
my (%rank, %at);
my $rank = 0;
while (<$list>) {
    chomp;
    $rank{$_} = $rank++ unless /^#/;
}
while (<STDIN>) {
    my @field = split;
    $at{$field[3]} = [hex $field[0], hex $field[1]]
        if @field == 4 && $field[2] =~ /^[tT]$/ && exists $rank{$field[3]};
}
my @first = (sort { $rank{$a} <=> $rank{$b} } keys %at)[0 .. 39];
my ($low, $high, $sum) = (~0, 0, 0);
for (grep { defined } @first) {
    my ($address, $size) = @{$at{$_}};
    $low = $address if $address < $low;
    $high = $address + $size if $address + $size > $high;
    $sum += $size;
}
printf "span %d bytes, summed size %d bytes\n", $high - $low, $sum;
exit($sum > 0 && $high - $low <= 4 * $sum ? 0 : 1);
