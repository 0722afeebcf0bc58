#!/usr/bin/env bats
# CI's gates say in one line what they lack: a tool that tests/packages names
# for a gate, with its package, or a gate of no such name.

load helpers

gate=$BATS_TEST_DIRNAME/../.ci/gate

@test "a gate without a tool that tests/packages names for it fails in one line with the package" {
    # gate | a tool it needs | the tool's package
    for case in 'swap-picture|gnuplot|gnuplot-nox' 'workflow-lint|shellcheck|shellcheck' 'debian-buildd|mmdebstrap|mmdebstrap'; do
        IFS='|' read -r name tool package <<<"$case"
        PATH=$(path_without "$tool") run -1 --separate-stderr "$gate" "$name"
        echo "$stderr"
        [ "${#stderr_lines[@]}" -eq 1 ]
        [[ $stderr == "gate $name: not installed: "*"$tool (Debian: $package)"* ]]
    done
}

@test "a gate of no such name fails and says so" {
    run -2 --separate-stderr "$gate" no-such-gate
    [ "$stderr" = "no such gate: no-such-gate" ]
}
