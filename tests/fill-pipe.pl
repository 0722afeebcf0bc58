# Fills the pipe on stdout, made non-blocking, until not one more byte fits,
# then runs the command given with that stdout: each write of it then fails
# with EAGAIN.
use strict;
use warnings;
use Fcntl;

my $flags = fcntl(STDOUT, F_GETFL, 0) or die "fcntl: $!";
fcntl(STDOUT, F_SETFL, $flags | O_NONBLOCK) or die "fcntl: $!";
for my $n (4096, 1) {
    1 while syswrite STDOUT, "x" x $n;
}
exec { $ARGV[0] } @ARGV or die "exec: $!";
