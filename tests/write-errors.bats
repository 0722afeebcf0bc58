#!/usr/bin/env bats
# Output that cannot be written or closed: the run goes on, then reports the
# first failure with its reason and exits 1.

# shellcheck disable=SC2016 # the runs are shell snippets, expanded when run_demo runs them
load helpers

# Stdout is a pipe whose reader has gone: the fifo is held open for reading
# only until the writing end is open.
no_reader='mkfifo "$BATS_TEST_TMPDIR/fifo"; exec 3<>"$BATS_TEST_TMPDIR/fifo" 4>"$BATS_TEST_TMPDIR/fifo" 3<&-;'

# Stdout is a non-blocking pipe that is already full; its reader stays.
full_pipe='mkfifo "$BATS_TEST_TMPDIR/full"; exec 3<>"$BATS_TEST_TMPDIR/full";
    perl -MFcntl -e '\''fcntl(STDOUT, F_SETFL, O_NONBLOCK) or die "fcntl: $!";
        for my $n (4096, 1) { 1 while syswrite STDOUT, "x" x $n }
        exec @ARGV or die "exec: $!"'\'' "$SWAP_DEMO" >&3'

# Stdout is a file that may not grow, with SIGXFSZ ignored. The limit stays
# with the program: its stderr reaches $err through a pipe.
no_room='(ulimit -f 0; exec env --ignore-signal=XFSZ "$SWAP_DEMO" >"$out") 2>&1 | cat >&2;
    (exit "${PIPESTATUS[0]}")'

# Runs the program under strace with the first call to SYSCALL whose trace
# starts with CALL failing with ERRNO. strace counts calls, so the number comes
# from a run without the fault; the sanitizers' runtime makes a varying number
# of calls of its own, so a run whose fault hit another call is made again.
fail_call() {
    local syscall=$1 call=$2 errno=$3 try n status
    local calls=$BATS_TEST_TMPDIR/calls tried=$BATS_TEST_TMPDIR/tried
    for try in 1 2 3 4 5; do
        traced -e trace="$syscall" -o "$calls" "$SWAP_DEMO" >/dev/null
        n=$(grep -n -m 1 -F "$call" "$calls" | cut -d: -f1)
        status=0
        traced -e trace="$syscall" -e inject="$syscall:error=$errno:when=$n" -o "$calls" \
            "$SWAP_DEMO" >"$tried.out" 2>"$tried.err" || status=$?
        if grep -m 1 -F "$call" "$calls" | grep -q -F '(INJECTED)'; then
            cat "$tried.out"
            cat "$tried.err" >&2
            return "$status"
        fi
    done
    echo "fail_call: no fault reached $call in $try runs" >&2
    return 99
}

# The lines of the expected output that a run should leave on stdout.
expected_lines() {
    case $1 in
    both) cat "$expected" ;;
    before) head -n 1 "$expected" ;;
    after) tail -n 1 "$expected" ;;
    none) ;;
    esac
}

@test "a failed write or close gives status 1 and one line on stderr with the first reason" {
    # how the program runs | what reaches stdout | the reason reported
    for case in \
        '"$SWAP_DEMO" >/dev/full|none|No space left on device' \
        '"$SWAP_DEMO" >&-|none|Bad file descriptor' \
        '"$SWAP_DEMO" 1</dev/null|none|Bad file descriptor' \
        "$no_reader"' env --ignore-signal=PIPE "$SWAP_DEMO" >&4|none|Broken pipe' \
        "$full_pipe"'|none|Resource temporarily unavailable' \
        "$no_room"'|none|File too large' \
        'fail_call write "write(1, \"$(head -n 1 "$expected" | cut -c 1-24)" EIO|after|Input/output error' \
        'fail_call write "write(1, \"$(tail -n 1 "$expected" | cut -c 1-24)" ENOSPC|before|No space left on device' \
        'fail_call close "close(1)" EIO|both|Input/output error'; do
        how=${case%|*|*} rest=${case#"$how|"}
        kept=${rest%%|*} reason=${rest#*|}
        run_demo "$how"
        echo "run: $how"
        [ "$status" -eq 1 ]
        cmp <(expected_lines "$kept") "$out"
        cmp - "$err" <<<"swap-demo: write error: $reason"
    done
}

@test "after a failed write the exchange still happens, the after line is tried, and stdout is closed" {
    run_demo 'trace_output "$SWAP_DEMO" >/dev/full'
    [ "$status" -eq 1 ]
    cat "$trace"
    cmp <(expected_writes "= -1 ENOSPC (No space left on device)" && echo "close(1) = 0") \
        <(grep -E '^(write|close)\(1[,)]' "$trace")
}

@test "with SIGPIPE at its default, a reader that has gone ends the run by that signal" {
    run_demo "$no_reader"' env --default-signal=PIPE "$SWAP_DEMO" >&4'
    [ "$status" -eq $((128 + 13)) ]
    [ ! -s "$err" ]
}
