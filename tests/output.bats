#!/usr/bin/env bats
# The normal run: exactly two lines on stdout, each sent as soon as it is complete.

# shellcheck disable=SC2016 # the runs are shell snippets, expanded when run_demo runs them
load helpers

@test "the expected output is the 74 bytes of two 37-byte lines" {
    [ "$(wc -c <"$expected")" -eq 74 ]
    [ "$(wc -l <"$expected")" -eq 2 ]
    run ! grep -q $'\r' "$expected"
}

@test "a run prints the two lines, nothing on stderr, and exits 0" {
    run_demo '"$SWAP_DEMO"'
    expect_the_two_lines
}

@test "arguments, standard input and the environment change nothing" {
    for how in \
        '"$SWAP_DEMO" --help -v "two words" -' \
        '"$SWAP_DEMO" <<<"text waiting on stdin"' \
        '"$SWAP_DEMO" </dev/zero' \
        '"$SWAP_DEMO" <&-' \
        'env -i "$SWAP_DEMO"' \
        'LC_ALL=C.UTF-8 "$SWAP_DEMO"' \
        'LC_ALL=de_DE.UTF-8 LANG=tr_TR.UTF-8 "$SWAP_DEMO"'; do
        run_demo "$how"
        echo "run: $how"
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
