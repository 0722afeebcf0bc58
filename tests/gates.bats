#!/usr/bin/env bats
# CI's gates say in one line what they lack: a tool that tests/packages names
# for a gate, with its package, or a gate of no such name.

load helpers

gate=$BATS_TEST_DIRNAME/../.ci/gate

@test "a gate without a tool that tests/packages names for it fails in one line with the package" {
    # gate | a tool it needs | the tool's package
    for case in 'swap-picture|gnuplot|gnuplot-nox' 'workflow-lint|shellcheck|shellcheck' 'packages|lintian|lintian'; do
        IFS='|' read -r name tool package <<<"$case"
        PATH=$(path_without "$tool") run -1 --separate-stderr "$gate" "$name"
        echo "$stderr"
        [ "${#stderr_lines[@]}" -eq 1 ]
        [[ $stderr == "gate $name: not installed: "*"$tool (Debian: $package)"* ]]
    done
}

@test "a gate that needs root, run by another user, says so and why in one line before anything else" {
    # As root, the gates run as nobody, who must reach them.
    local as=()
    if ((EUID == 0)); then
        setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$gate" ||
            skip "nobody cannot reach $gate"
        as=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/nonexistent)
    fi
    for name in debian-package reproducible-packages uninstall-as-user debian-buildd; do
        run -1 --separate-stderr "${as[@]}" "$gate" "$name"
        echo "$stderr"
        [ "${#stderr_lines[@]}" -eq 1 ]
        [[ $stderr == "gate $name: needs root: "?* ]]
        [ -z "$output" ]
    done
}

@test "readme-build names each option of its tree that is not the README's default, before it builds" {
    local copy="$BATS_TEST_TMPDIR/copy"
    mkdir "$copy"
    tar -C "$BATS_TEST_DIRNAME/.." --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
    chmod -R u+w "$copy"
    "$CMAKE_COMMAND" -S "$copy" -B "$copy/build/ci/readme" -DSWAP_DEMO_STATIC=OFF -DBUILD_TESTING=OFF >/dev/null
    run -1 --separate-stderr "$copy/.ci/gate" readme-build
    echo "$stderr"
    [ "$stderr" = "gate readme-build: build/ci/readme is configured with SWAP_DEMO_STATIC=OFF (the README's default: ON); remove build/ci/readme to start afresh" ]
    [ ! -e "$copy/build/ci/readme/swap-demo" ]
}

@test "a gate of no such name fails and says so" {
    run -2 --separate-stderr "$gate" no-such-gate
    [ "$stderr" = "no such gate: no-such-gate" ]
}

# A project of one test, COMMAND, with a workflow preset p.
project_of_one_test() {
    local dir=$1
    mkdir -p "$dir"
    printf 'cmake_minimum_required(VERSION 3.20)\nproject(one NONE)\nenable_testing()\nadd_test(NAME %s COMMAND %s)\n' \
        "$2" "$3" >"$dir/CMakeLists.txt"
    cat >"$dir/CMakePresets.json" <<'JSON'
{
  "version": 6,
  "configurePresets": [{ "name": "p", "binaryDir": "${sourceDir}/build" }],
  "buildPresets": [{ "name": "p", "configurePreset": "p" }],
  "testPresets": [{ "name": "p", "configurePreset": "p" }],
  "workflowPresets": [{ "name": "p", "steps": [
    { "type": "configure", "name": "p" }, { "type": "build", "name": "p" }, { "type": "test", "name": "p" } ] }]
}
JSON
}

@test "a workflow's gate fails where the test step's ctest is killed by a signal" {
    local dir="$BATS_TEST_TMPDIR/killed"
    # The test kills the ctest that runs it.
    # shellcheck disable=SC2016 # for the test's shell
    project_of_one_test "$dir" killer 'sh -c "kill -KILL $PPID"'
    # The gates as they are, run in that project, which needs no tools.
    mkdir "$dir/.ci" "$dir/tests"
    cp "$BATS_TEST_DIRNAME"/../.ci/{gate,workflow,workflow-steps.cmake} "$dir/.ci"
    touch "$dir/tests/packages"
    run "$dir/.ci/gate" workflow-p
    echo "$output"
    [ "$status" -ne 0 ]
    # It got as far as the test step.
    grep -F 'Start 1: killer' <<<"$output"
}

@test "the JUnit check tells a test-tools that failed from one that passed" {
    local verdict
    for verdict in false true; do
        project_of_one_test "$BATS_TEST_TMPDIR/$verdict" test-tools "$verdict"
        cmake -S "$BATS_TEST_TMPDIR/$verdict" -B "$BATS_TEST_TMPDIR/$verdict/build" >/dev/null
        ctest --test-dir "$BATS_TEST_TMPDIR/$verdict/build" --output-junit "$BATS_TEST_TMPDIR/$verdict.xml" || true
    done
    "$BATS_TEST_DIRNAME/../.ci/junit-failed" test-tools "$BATS_TEST_TMPDIR/false.xml"
    run -1 "$BATS_TEST_DIRNAME/../.ci/junit-failed" test-tools "$BATS_TEST_TMPDIR/true.xml"
}
