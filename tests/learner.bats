#!/usr/bin/env bats
# A line that a learner adds to main.cpp reaches standard output, or the
# program says that it did not and exits 1: after the AFTER line, and just
# before main's last return, whatever stdout is.
# labels: upstream

load helpers

# built_with_line WHERE: main.cpp with one more line of output, built with the tree's compiler.
built_with_line() {
    local line="    std::cout << \"one more line\" << '\\n';"
    # From the environment: awk -v would read the \n.
    LINE=$line awk -v where="$1" '
        where == "before-the-last-return" && /^    return EXIT_SUCCESS;$/ { print ENVIRON["LINE"] }
        { print }
        where == "after-the-after-line" && /"Values AFTER swap\(\):  "/ { print ENVIRON["LINE"] }' \
        "$BATS_TEST_DIRNAME/../main.cpp" >"$BATS_TEST_TMPDIR/$1.cpp"
    [ "$(grep -c 'one more line' "$BATS_TEST_TMPDIR/$1.cpp")" -eq 1 ]
    "$SWAP_DEMO_CXX" -std=c++17 -O2 -o "$BATS_TEST_TMPDIR/$1" "$BATS_TEST_TMPDIR/$1.cpp"
}

to_pipe() { "$1" | cat; }
to_file() { "$1" >"$BATS_TEST_TMPDIR/file" && cat "$BATS_TEST_TMPDIR/file"; }
to_full_device() { "$1" >/dev/full; }

@test "a line added after the AFTER line, or before the last return, reaches a pipe and a file" {
    local where how
    for where in after-the-after-line before-the-last-return; do
        built_with_line "$where"
        for how in to_pipe to_file; do
            echo "$where, $how"
            run_demo "$how" "$BATS_TEST_TMPDIR/$where"
            [ "$status" -eq 0 ]
            cmp <(cat "$expected" && echo "one more line") "$out"
            [ ! -s "$err" ]
        done
        # To a full device, it is said in one line.
        run_demo to_full_device "$BATS_TEST_TMPDIR/$where"
        [ "$status" -eq 1 ]
        cmp - "$err" <<<"swap-demo: write error: No space left on device"
    done
}

@test "with the &s of the string mySwap taken out, the unit tests fail, saying why" {
    local copy=$BATS_TEST_TMPDIR/by-value
    mkdir "$copy"
    sed 's/^void mySwap(std::string& a, std::string& b)$/void mySwap(std::string a, std::string b)/' \
        "$BATS_TEST_DIRNAME/../main.cpp" >"$copy/main.cpp"
    grep -qx 'void mySwap(std::string a, std::string b)' "$copy/main.cpp"
    "$SWAP_DEMO_CXX" -std=c++17 -I "$copy" -o "$copy/mySwap_test" "$BATS_TEST_DIRNAME/mySwap_test.cpp" -lgtest_main -lgtest
    run "$copy/mySwap_test" --gtest_filter='*TheDemonstrationPair*'
    [ "$status" -ne 0 ]
    grep -F "mySwap left the caller's variables as they were: does it take them by reference (&)?" <<<"$output"
}
