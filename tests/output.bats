#!/usr/bin/env bats
# The normal run: exactly two lines on stdout, each sent as soon as it is complete.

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
