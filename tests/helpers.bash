# Shared by the bats suites: where the program is and where a run's output goes.

setup() {
    : "${SWAP_DEMO:?set SWAP_DEMO to the built swap-demo}"
    expected="$BATS_TEST_DIRNAME/expected-output"
    out="$BATS_TEST_TMPDIR/stdout"
    err="$BATS_TEST_TMPDIR/stderr"
    trace="$BATS_TEST_TMPDIR/trace"
}

# Runs a shell snippet that starts the program, with stdout and stderr kept in
# files: bytes are compared there, since a shell variable drops trailing newlines.
# Redirections in the snippet itself win over these.
run_demo() {
    run eval "{ $1; } >\"\$out\" 2>\"\$err\""
}

need() {
    command -v "$1" >/dev/null || skip "$1 is not installed"
}

# Fails when the command succeeds: bash's errexit ignores a plain "! command".
refute() {
    if "$@"; then
        echo "expected to fail: $*"
        return 1
    fi
}

# Runs a command under strace, its write calls logged to $trace. LeakSanitizer
# cannot work under ptrace; the runs without strace still check for leaks.
trace_writes() {
    ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
        strace -qq -s 64 -e trace=write -o "$trace" "$@"
}
