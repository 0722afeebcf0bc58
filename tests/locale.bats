#!/usr/bin/env bats
# The suites' verdict depends on the program alone: whatever locale settings
# the caller has, installed or not, the suites that compare its output pass.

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
