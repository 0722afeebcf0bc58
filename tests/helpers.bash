# Shared by the bats suites: where the program is and where a run's output goes.

bats_require_minimum_version 1.5.0

# The harness's own tools (bash, perl, coreutils, man) run in the C locale:
# a warning about a locale that is not installed, or a translated message,
# must not land beside what the program printed. The caller's settings are
# kept for the runs that show that the program ignores them. bats loads this
# file again for each test, in the environment that the first load left, so
# they are taken the first time only, one NAME=VALUE a line.
if [ -z "${SWAP_DEMO_CALLER_LOCALE+set}" ]; then
    export SWAP_DEMO_CALLER_LOCALE=""
    for name in $(compgen -e); do
        case $name in
        LANG | LANGUAGE | LC_*) SWAP_DEMO_CALLER_LOCALE+="$name=${!name}"$'\n' ;;
        esac
    done
fi
mapfile -t callerLocale < <(printf '%s' "$SWAP_DEMO_CALLER_LOCALE")
export LC_ALL=C
for name in $(compgen -e); do
    case $name in
    LANG | LANGUAGE | LC_[A-Z]*) [ "$name" = LC_ALL ] || unset "$name" ;;
    esac
done
unset name

# Runs a swap-demo binary with the rest of the arguments, in the caller's
# locale settings and with nothing of the harness's in between.
in_callers_locale() {
    local emulator=()
    read -ra emulator <<<"${SWAP_DEMO_EMULATOR:-}"
    env -u LC_ALL -u SWAP_DEMO_CALLER_LOCALE "${callerLocale[@]}" "${emulator[@]}" "$@"
}

setup() {
    # ctest passes what the build knows; run by hand, or by a gate, a suite
    # takes what is not set from the tree's record, one NAME=VALUE a line:
    # SWAP_DEMO_BUILD_DIR's, or the README's build/.
    local known=${SWAP_DEMO_BUILD_DIR:-$BATS_TEST_DIRNAME/../build}/tests/bats-environment name value
    if [ -f "$known" ]; then
        while IFS='=' read -r name value; do
            [ -n "${!name+set}" ] || export "$name=$value"
        done <"$known"
    fi
    [ -x "${SWAP_DEMO:-}" ] || {
        echo "no built swap-demo: build the README's build/, or run the suite through ctest" >&2
        return 1
    }
    expected="$BATS_TEST_DIRNAME/expected-output"
    out="$BATS_TEST_TMPDIR/stdout"
    err="$BATS_TEST_TMPDIR/stderr"
    trace="$BATS_TEST_TMPDIR/trace"
    binary=$SWAP_DEMO
    SWAP_DEMO=$(launcher "$binary")
}

# The command that runs a swap-demo binary: the binary itself, or a script that
# runs it under the emulator of a cross build.
launcher() {
    if [ -z "${SWAP_DEMO_EMULATOR:-}" ]; then
        echo "$1"
        return
    fi
    local script emulator word
    read -ra emulator <<<"$SWAP_DEMO_EMULATOR"
    script=$(mktemp "$BATS_TEST_TMPDIR/emulated.XXXX")
    # sh, which heeds no locale: bash would warn of one not installed,
    # beside what the program prints.
    {
        echo '#!/bin/sh'
        printf 'exec'
        for word in "${emulator[@]}" "$1"; do
            printf " '%s'" "${word//\'/\'\\\'\'}"
        done
        printf ' "$@"\n'
    } >"$script"
    chmod +x "$script"
    echo "$script"
}

# Runs a command that starts the program (a function, or the program itself),
# with stdout and stderr kept in files: bytes are compared there, since a shell
# variable drops trailing newlines. The command's own redirections win.
run_demo() {
    run into_files "$@"
}
into_files() {
    "$@" >"$out" 2>"$err"
}

# Checks a run that printed the two lines, nothing on stderr, and exited 0.
expect_the_two_lines() {
    [ "$status" -eq 0 ]
    cmp "$expected" "$out"
    [ ! -s "$err" ]
}

# Runs strace with the given arguments. LeakSanitizer cannot work under
# ptrace; the runs without strace still check for leaks.
traced() {
    ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" strace -qq -a 1 "$@"
}

# Runs a command under strace, its writes and closes logged to $trace.
trace_output() {
    traced -s 64 -e trace=write,close -o "$trace" "$@"
}

# The write calls of the expected lines as strace shows them, each with RESULT.
expected_writes() {
    local line
    while IFS= read -r line; do
        printf 'write(1, "%s\\n", %d) %s\n' "$line" $((${#line} + 1)) "$1"
    done <"$expected"
}
