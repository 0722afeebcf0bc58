#!/usr/bin/env bats
# Output that cannot be written: the run goes on, then reports it and exits 1.

load helpers

# Stdout is a pipe whose reader has gone: the fifo is held open for reading
# only until the writing end is open.
no_reader='mkfifo "$BATS_TEST_TMPDIR/fifo"; exec 3<>"$BATS_TEST_TMPDIR/fifo" 4>"$BATS_TEST_TMPDIR/fifo" 3<&-;'

@test "a failed write gives status 1 and one line on stderr with the reason" {
    for case in \
        '"$SWAP_DEMO" >/dev/full|No space left on device' \
        '"$SWAP_DEMO" >&-|Bad file descriptor' \
        "$no_reader"' env --ignore-signal=PIPE "$SWAP_DEMO" >&4|Broken pipe'; do
        how=${case%|*} reason=${case##*|}
        run_demo "$how"
        echo "run: $how"
        [ "$status" -eq 1 ]
        cmp - "$err" <<<"swap-demo: write error: $reason"
    done
}

@test "after a failed write the exchange still happens and the after line is tried" {
    run_demo 'trace_writes "$SWAP_DEMO" >/dev/full'
    [ "$status" -eq 1 ]
    cat "$trace"
    cmp - <(grep '^write(1,' "$trace") <<'TRACE'
write(1, "Values before swap(): mickie, minnie\n", 37) = -1 ENOSPC (No space left on device)
write(1, "Values AFTER swap():  minnie, mickie\n", 37) = -1 ENOSPC (No space left on device)
TRACE
}

@test "with SIGPIPE at its default, a reader that has gone ends the run by that signal" {
    run_demo "$no_reader"' env --default-signal=PIPE "$SWAP_DEMO" >&4'
    [ "$status" -eq $((128 + 13)) ]
    [ ! -s "$err" ]
}
