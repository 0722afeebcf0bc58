#!/usr/bin/env bats
# The suites' verdict depends on the program alone: whatever locale settings
# the caller has, installed or not, the suites that compare its output pass.
# labels: installed

load helpers

@test "the output and write-error suites pass in the caller's locale, installed or not" {
    for settings in 'LC_ALL=et_EE.UTF-8' 'LANG=tr_TR.UTF-8' 'LANGUAGE=de:fr LC_MESSAGES=de_DE.UTF-8' \
        'LC_ALL=de_DE.UTF-8 LANG=xx_YY.UTF-8 LC_CTYPE=xx_YY LC_NUMERIC=tr_TR.UTF-8'; do
        echo "caller: $settings"
        read -ra settings <<<"$settings"
        env -u LC_ALL -u SWAP_DEMO_CALLER_LOCALE SWAP_DEMO="$binary" "${settings[@]}" \
            bats "$BATS_TEST_DIRNAME/output.bats" "$BATS_TEST_DIRNAME/write-errors.bats"
    done
}

@test "the caller's locale settings reach the program, and the harness's C locale does not" {
    local settings
    for settings in 'LANG=tr_TR.UTF-8' 'LANGUAGE=de:fr LC_MESSAGES=de_DE.UTF-8' 'LC_ALL=et_EE.UTF-8 LC_CTYPE=xx_YY'; do
        read -ra settings <<<"$settings"
        # The harness's helpers as a suite loads them, then env as the program.
        # shellcheck disable=SC2016 # expanded by the inner shell
        env -u LC_ALL -u SWAP_DEMO_CALLER_LOCALE -u SWAP_DEMO_EMULATOR "${settings[@]}" bash -c '
            bats_require_minimum_version() { :; }
            source "$1"
            in_callers_locale env' - "$BATS_TEST_DIRNAME/helpers.bash" >"$out"
        grep -E '^(LANG|LANGUAGE|LC_[A-Z]+)=' "$out" | LC_ALL=C sort >"$BATS_TEST_TMPDIR/seen"
        printf '%s\n' "${settings[@]}" | LC_ALL=C sort | diff - "$BATS_TEST_TMPDIR/seen"
    done
}
