#!/usr/bin/env bats
# Output that cannot be written or closed: the run goes on, then reports the
# first failure with its reason and exits 1.
# labels: installed

load helpers

# Each way that stdout fails: a function that runs the program so.
to_full_device() { "$SWAP_DEMO" >/dev/full; }
to_closed_stdout() { "$SWAP_DEMO" >&-; }
to_read_only_stdout() { "$SWAP_DEMO" 1</dev/null; }

# Stdout is a pipe whose reader has gone: the fifo is held open for reading
# only until the writing end is open. The rest of the arguments go to env.
to_gone_reader() {
    mkfifo "$BATS_TEST_TMPDIR/fifo"
    # shellcheck disable=SC2094 # both ends of the fifo, on purpose
    exec 3<>"$BATS_TEST_TMPDIR/fifo" 4>"$BATS_TEST_TMPDIR/fifo" 3<&-
    env "$@" "$SWAP_DEMO" >&4
}
to_gone_reader_ignoring_sigpipe() { to_gone_reader --ignore-signal=PIPE; }

# Stdout is a non-blocking pipe that is already full; its reader stays.
to_full_pipe() {
    mkfifo "$BATS_TEST_TMPDIR/full"
    exec 3<>"$BATS_TEST_TMPDIR/full"
    perl "$BATS_TEST_DIRNAME/fill-pipe.pl" "$SWAP_DEMO" >&3
}

# Stdout is a file that may not grow, with SIGXFSZ ignored. The limit stays
# with the program: its stderr reaches $err through a pipe.
to_file_with_no_room() {
    (
        ulimit -f 0
        exec env --ignore-signal=XFSZ "$SWAP_DEMO" >"$out"
    ) 2>&1 | cat >&2
    return "${PIPESTATUS[0]}"
}

# A fault injected into the first write of each line, and into the close.
first_write_fails() { fail_call write "write(1, \"$(head -n 1 "$expected" | cut -c 1-24)" EIO; }
second_write_fails() { fail_call write "write(1, \"$(tail -n 1 "$expected" | cut -c 1-24)" ENOSPC; }
close_fails() { fail_call close "close(1)" EIO; }
traced_to_full_device() { trace_output "$SWAP_DEMO" >/dev/full; }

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
        'to_full_device|none|No space left on device' \
        'to_closed_stdout|none|Bad file descriptor' \
        'to_read_only_stdout|none|Bad file descriptor' \
        'to_gone_reader_ignoring_sigpipe|none|Broken pipe' \
        'to_full_pipe|none|Resource temporarily unavailable' \
        'to_file_with_no_room|none|File too large' \
        'first_write_fails|after|Input/output error' \
        'second_write_fails|before|No space left on device' \
        'close_fails|both|Input/output error'; do
        IFS='|' read -r how kept reason <<<"$case"
        run_demo "$how"
        echo "run: $how"
        [ "$status" -eq 1 ]
        cmp <(expected_lines "$kept") "$out"
        cmp - "$err" <<<"swap-demo: write error: $reason"
    done
}

@test "after a failed write the exchange still happens, the after line is tried, and stdout is closed" {
    run_demo traced_to_full_device
    [ "$status" -eq 1 ]
    cat "$trace"
    cmp <(expected_writes "= -1 ENOSPC (No space left on device)" && echo "close(1) = 0") \
        <(grep -E '^(write|close)\(1[,)]' "$trace")
}

@test "with SIGPIPE at its default, a reader that has gone ends the run by that signal" {
    run_demo to_gone_reader --default-signal=PIPE
    [ "$status" -eq $((128 + 13)) ]
    [ ! -s "$err" ]
}
