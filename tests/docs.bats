#!/usr/bin/env bats
# What the docs tell a user to run agrees with what the build needs.

load helpers

@test "the README's apt-get line installs the build's and the tests' packages of tests/packages" {
    local packages="$BATS_TEST_DIRNAME/packages" readme="$BATS_TEST_DIRNAME/../README.md"
    awk '$1 == "build" || $1 == "test" { print $3 }' "$packages" | LC_ALL=C sort >"$BATS_TEST_TMPDIR/wanted"
    grep -E '^s=.* apt-get install -y ' "$readme" | sed 's/.*apt-get install -y //' | tr ' ' '\n' |
        LC_ALL=C sort >"$BATS_TEST_TMPDIR/installed"
    [ -s "$BATS_TEST_TMPDIR/wanted" ]
    diff "$BATS_TEST_TMPDIR/wanted" "$BATS_TEST_TMPDIR/installed"
}
