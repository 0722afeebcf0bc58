#!/usr/bin/env bats
# The normal run: exactly two lines on stdout, each sent as soon as it is complete.
# labels: installed

load helpers

@test "the expected output is the 74 bytes of two 37-byte lines" {
    [ "$(wc -c <"$expected")" -eq 74 ]
    [ "$(wc -l <"$expected")" -eq 2 ]
    run ! grep -q $'\r' "$expected"
}

@test "a run prints the two lines, nothing on stderr, and exits 0" {
    run_demo "$SWAP_DEMO"
    expect_the_two_lines
}

# Runs that must change nothing.
with_arguments() { "$SWAP_DEMO" --help -v "two words" -; }
with_text_waiting() { "$SWAP_DEMO" <<<"text waiting on stdin"; }
with_endless_stdin() { "$SWAP_DEMO" </dev/zero; }
with_stdin_closed() { "$SWAP_DEMO" <&-; }
with_no_environment() { env -i "$SWAP_DEMO"; }
with_c_locale() { LC_ALL=C.UTF-8 "$SWAP_DEMO"; }
with_other_locales() { LC_ALL=de_DE.UTF-8 LANG=tr_TR.UTF-8 "$SWAP_DEMO"; }
with_callers_locale() { in_callers_locale "$binary"; }

@test "arguments, standard input and the environment change nothing" {
    for how in with_arguments with_text_waiting with_endless_stdin with_stdin_closed with_no_environment \
        with_c_locale with_other_locales with_callers_locale; do
        run_demo "$how"
        echo "run: $(declare -f "$how" | sed -n 3p)"
        expect_the_two_lines
    done
}

@test "into a pipe, each line leaves in a write of its own, the before line first, then stdout is closed" {
    trace_output "$SWAP_DEMO" | cat >"$out"
    [ "${PIPESTATUS[0]}" -eq 0 ]
    cmp "$expected" "$out"
    cat "$trace"
    cmp <(expected_writes "= 37" && echo "close(1) = 0") <(grep -E '^(write|close)\(1[,)]' "$trace")
}

@test "a library in LD_PRELOAD runs in the program only where a dynamic loader starts it" {
    # The emulator is a dynamic program of the host: the library would run in it.
    [ -z "${SWAP_DEMO_EMULATOR:-}" ] || skip "a cross build's program runs under an emulator"
    printf '%s\n' '#include <unistd.h>' \
        '__attribute__((constructor)) static void preload() { (void)write(1, "preload\n", 8); }' \
        >"$BATS_TEST_TMPDIR/preload.cpp"
    c++ -shared -fPIC -o "$BATS_TEST_TMPDIR/preload.so" "$BATS_TEST_TMPDIR/preload.cpp"
    # The sanitizers' runtime asks to come first; here it need not.
    run_demo env LD_PRELOAD="$BATS_TEST_TMPDIR/preload.so" \
        ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" "$SWAP_DEMO"
    [ "$status" -eq 0 ]
    echo "linkage: $SWAP_DEMO_LINKAGE"
    case $SWAP_DEMO_LINKAGE in
    static-pie) cmp "$expected" "$out" ;;
    *) cmp <(echo preload && cat "$expected") "$out" ;;
    esac
}
