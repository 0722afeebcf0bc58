# Records the functions and data that one run of swap-demo touches, first
# touch first: the start-up order that lld lays the program out by. With
# --complete, fails unless the list linked holds all that a run touches on
# each stand-in processor (bench/stand-in-processors), but for what the
# tunables touch themselves: what a no-op tunable touches beyond a native run.
# Usage: perl bench/startup-order.pl PROGRAM [VARIABLE=VALUE...] >LIST
#        perl bench/startup-order.pl --complete LINKED-LIST PROGRAM
#   (a static PIE that keeps its symbols, on x86-64; needs valgrind and readelf)
use strict;
use warnings;
no warnings "portable";    # 64-bit addresses
use File::Basename qw(dirname);
use File::Temp qw(tempdir);
use POSIX qw(SIGTRAP WIFSTOPPED WSTOPSIG);

my $bench = dirname($0);
my %tool;
for (["valgrind", "valgrind"], ["readelf", "binutils"]) {
    my ($name, $package) = @$_;
    chomp($tool{$name} = `command -v $name 2>/dev/null`);
    $tool{$name} or die "$0: $name not found (Debian: $package)\n";
}
`uname -m` eq "x86_64\n" or die "$0: no trace of a native run on this processor\n";
my $work = tempdir(CLEANUP => 1);

# The index of the last of the sorted [start, ...] that starts at or before the address.
sub containing {
    my ($sorted, $address) = @_;
    my ($low, $high) = (0, $#$sorted);
    while ($low < $high) {
        my $middle = int(($low + $high + 1) / 2);
        if ($sorted->[$middle][0] <= $address) { $low = $middle } else { $high = $middle - 1 }
    }
    return $low;
}

# What code a native run executes, ranges of the program's addresses given:
# the start of each range executed, first first. Each range is filled with
# int3; the first trap in one puts its code back whole, so that each traps
# once and no instruction runs half restored. Through ptrace, x86-64's
# system call 101: TRACEME 0, CONT 7, GETREGS 12, SETREGS 13.
sub touch {
    my ($program, $entry, @ranges) = @_;
    my ($registers, $signal, @saved, @touched) = ("\0" x (27 * 8), 0);
    my $pid = fork() // die "$0: fork: $!";
    if ($pid == 0) {
        open(STDOUT, ">", "/dev/null") and syscall(101, 0, 0, 0, 0) == 0 and exec {$program} $program;
        exit(127);
    }
    my $stopped = sub { waitpid($pid, 0) == $pid && WIFSTOPPED(${^CHILD_ERROR_NATIVE}) };
    # Stopped after exec, at the entry point: a static PIE has no interpreter.
    $stopped->() && syscall(101, 12, $pid, 0, $registers) == 0 or die "$0: $program: no stop after exec\n";
    my $base = (unpack("Q27", $registers))[16] - $entry;
    open(my $memory, "+<:raw", "/proc/$pid/mem") or die "$0: /proc/$pid/mem: $!";
    my $poke = sub { sysseek($memory, $base + $_[0], 0) && syswrite($memory, $_[1]) == length($_[1]) };
    for my $i (0 .. $#ranges) {
        my ($low, $high) = @{$ranges[$i]};
        sysseek($memory, $base + $low, 0) && sysread($memory, $saved[$i], $high - $low) == $high - $low
            or die "$0: cannot read the code of $program\n";
        $poke->($low, "\xcc" x ($high - $low)) or die "$0: cannot fill $program with traps\n";
    }
    # Any other signal goes on to the program.
    while (syscall(101, 7, $pid, 0, $signal) == 0 && $stopped->()) {
        $signal = WSTOPSIG(${^CHILD_ERROR_NATIVE});
        next if $signal != SIGTRAP;
        $signal = 0;
        syscall(101, 12, $pid, 0, $registers) == 0 or die "$0: ptrace: $!\n";
        my $address = (unpack("Q27", $registers))[16] - 1 - $base;
        my $i = containing(\@ranges, $address);
        substr($registers, 16 * 8, 8) = pack("Q", $base + $address);
        $poke->($ranges[$i][0], $saved[$i]) && syscall(101, 13, $pid, 0, $registers) == 0
            or die "$0: cannot restore the code of $program\n";
        push @touched, $ranges[$i][0];
    }
    $? == 0 or die "$0: the native run of $program failed\n";
    return @touched;
}

# Code from a native run, which takes the routines that glibc picks for this
# processor; data from every load and store under valgrind, whose emulated
# processor may pick others (those are kept too). Both in an empty
# environment, but for the variables given (GLIBC_TUNABLES stands in for
# another processor).
sub record {
    my ($program, @variables) = @_;
    my (@symbols, %bound, @ranges, @seen, %seen);
    my ($entry) = `$tool{readelf} -hW '$program'` =~ /Entry point address: *(0x[0-9a-f]+)/;
    # Functions and objects; thread-local ones are left out, as their values
    # are offsets. readelf names an IFUNC "<OS specific>: 10" where the ELF
    # header names no OS.
    my $kind = qr/FUNC|IFUNC|OBJECT|<OS specific>: 10/;
    for (`$tool{readelf} -sW '$program'`) {
        next unless /^ *\d+: ([0-9a-f]+) +(0x[0-9a-f]+|\d+) (?:$kind) +\S+ +\S+ +\d+ (\S+)$/;
        my ($value, $size) = (hex($1), $2 =~ /^0x/ ? hex($2) : $2);
        push @symbols, [$value, $size, $3];
        $bound{$value} = $bound{$value + $size} = 1;
    }
    @symbols = sort { $a->[0] <=> $b->[0] || $a->[2] cmp $b->[2] } @symbols;
    # Assembly routines may have no size: such a symbol runs to the next one.
    for my $i (0 .. $#symbols) {
        my $next = $i + 1;
        $next++ while $next <= $#symbols && $symbols[$next][0] == $symbols[$i][0];
        $symbols[$i][1] ||= ($next <= $#symbols ? $symbols[$next][0] : $symbols[$i][0]) - $symbols[$i][0];
    }
    # The code, cut at every end of a symbol.
    for (`$tool{readelf} -lW '$program'`) {
        next unless /^ *LOAD +\S+ +(0x[0-9a-f]+) +\S+ +\S+ +(0x[0-9a-f]+) +R E /;
        my ($low, $high) = (hex($1), hex($1) + hex($2));
        my @cut = ($low, (sort { $a <=> $b } grep { $_ > $low && $_ < $high } keys %bound), $high);
        push @ranges, map { [$cut[$_], $cut[$_ + 1]] } 0 .. $#cut - 1;
    }
    local %ENV = map { split(/=/, $_, 2) } @variables;
    my @touched = touch($program, hex($entry), @ranges);
    my $pid = fork() // die "$0: fork: $!";
    if ($pid == 0) {
        open(STDOUT, ">", "/dev/null")
            and exec($tool{valgrind}, "--tool=lackey", "--trace-mem=yes", "--log-file=$work/trace", $program);
        exit(127);
    }
    waitpid($pid, 0) == $pid && $? == 0 or die "$0: the run of $program under valgrind failed\n";
    # The first instruction traced is the entry point, which tells where
    # valgrind loaded the program.
    my $base;
    open(my $trace, "<", "$work/trace") or die "$work/trace: $!";
    while (my $line = <$trace>) {
        next unless $line =~ /^ ?[ILSM] +([0-9a-f]+),/;
        $base //= hex($1) - hex($entry);
        push @touched, hex($1) - $base;
    }
    my %done;
    for my $address (grep { !$done{$_}++ } @touched) {
        my ($value, $size, $name) = @{$symbols[containing(\@symbols, $address)]};
        push @seen, $name if $value <= $address && $address < $value + $size && !$seen{$name}++;
    }
    return @seen;
}

if ($ARGV[0] ne "--complete") {
    my ($program, @variables) = @ARGV;
    my @touched = record($program, @variables);
    print "# Functions and data that one run of swap-demo touches, first touch first.\n",
        "# Made by bench/startup-order.pl on x86_64 with:\n",
        map({ "#   " . (`$_ --version 2>&1`)[0] } $ENV{CXX} // "c++", "ld.lld", "ldd", "valgrind"),
        map { "$_\n" } @touched;
    exit 0;
}
my (undef, $linked, $program) = @ARGV;
my $again = "bench/record-toolchain.sh " . dirname($program);
open(my $list, "<", $linked) or die "$0: $program is linked by no start-up order ($linked): $again records it\n";
my %linked = map { chomp; $_ => 1 } grep { !/^#/ } <$list>;
open(my $file, "<", "$bench/stand-in-processors") or die "$bench/stand-in-processors: $!";
my @standIns = map { [split] } grep { !/^#/ } <$file>;
my (%touched, %own, $failed);
for my $standIn (@standIns) {
    my ($name, $tunable) = @$standIn;
    $touched{$name} = {map { $_ => 1 } record($program, $tunable eq "-" ? () : "GLIBC_TUNABLES=$tunable")};
}
%own = map { $_ => 1 } grep { !$touched{native}{$_} } keys %{$touched{"no-op"}};
print "held out as the tunables' own: ", join(" ", sort keys %own), "\n";
for my $standIn (@standIns) {
    my $name = $standIn->[0];
    my @lacking = sort grep { !$linked{$_} && !$own{$_} } keys %{$touched{$name}};
    print "on $name: the start-up order holds all that a run touches\n" unless @lacking;
    print STDERR "$0: on $name, the start-up order lacks what a run touches: @lacking; $again records it anew\n"
        if @lacking;
    $failed ||= @lacking;
}
exit($failed ? 1 : 0);
