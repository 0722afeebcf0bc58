#!/usr/bin/env bats
# CI's gates say in one line what they lack: a tool that tests/packages names
# for a gate, with its package, or a gate of no such name; and CI's helpers
# fail where their guard is what fails: a failing step, another test's
# failure, a missing recipe, a gate matched by a pattern.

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

# project_of_tests DIR NAME=COMMAND...: a project of these tests, with a
# workflow preset p.
project_of_tests() {
    local dir=$1 test
    shift
    mkdir -p "$dir"
    printf 'cmake_minimum_required(VERSION 3.20)\nproject(one NONE)\nenable_testing()\n' >"$dir/CMakeLists.txt"
    for test; do
        printf 'add_test(NAME %s COMMAND %s)\n' "${test%%=*}" "${test#*=}" >>"$dir/CMakeLists.txt"
    done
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
    project_of_tests "$dir" 'killer=sh -c "kill -KILL $PPID"'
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

@test "a workflow fails at its first step that fails, and runs no step after it" {
    local dir="$BATS_TEST_TMPDIR/build-fails"
    project_of_tests "$dir" passes=true
    echo 'add_custom_target(fails ALL COMMAND false)' >>"$dir/CMakeLists.txt"
    run "$BATS_TEST_DIRNAME/../.ci/workflow" p "$dir"
    echo "$output"
    [ "$status" -ne 0 ]
    run ! grep -F 'Start 1: passes' <<<"$output"
}

@test "the JUnit check matches only the named test's failure" {
    # the tests' verdicts | whether the report says that test-tools failed
    local case verdicts expected dir
    for case in 'test-tools=false other=true|0' 'test-tools=true other=true|1' 'test-tools=true other=false|1' \
        'test-tools-2=false other=false|1'; do
        IFS='|' read -r verdicts expected <<<"$case"
        dir=$BATS_TEST_TMPDIR/${verdicts// /-}
        # shellcheck disable=SC2086 # a test a word
        project_of_tests "$dir" $verdicts
        cmake -S "$dir" -B "$dir/build" >/dev/null
        ctest --test-dir "$dir/build" --output-junit "$dir.xml" >/dev/null || true
        # The report holds every test, whatever its verdict.
        [ "$(grep -c '<testcase name=' "$dir.xml")" -eq 2 ]
        echo "$verdicts"
        run -"$expected" "$BATS_TEST_DIRNAME/../.ci/junit-failed" test-tools "$dir.xml"
    done
}

@test "a recipe is printed as written, and one that is not there fails and says so" {
    local doc=$BATS_TEST_TMPDIR/doc.md name
    printf '%s\n' '# A doc' '<!-- recipe: build -->' '```sh' 'cmake -S . -B build' 'cmake --build build' '```' \
        '<!-- recipe: unfenced -->' 'text' >"$doc"
    run --separate-stderr "$BATS_TEST_DIRNAME/../.ci/recipe" build "$doc"
    [ "$status" -eq 0 ]
    [ "$output" = $'cmake -S . -B build\ncmake --build build' ]
    for name in test unfenced; do
        run -1 --separate-stderr "$BATS_TEST_DIRNAME/../.ci/recipe" "$name" "$doc"
        [ -z "$output" ]
        [ "$stderr" = "no recipe <!-- recipe: $name -->" ]
    done
}

@test "a tests/packages row whose gate is a pattern holds for every gate it matches, and only those" {
    local dir=$BATS_TEST_TMPDIR/patterns name
    mkdir -p "$dir/.ci" "$dir/tests"
    cp "$BATS_TEST_DIRNAME/../.ci/gate" "$dir/.ci"
    echo 'ci swap-demo-no-such-tool swap-demo-no-such-package workflow-*,*-made-up' >"$dir/tests/packages"
    for name in workflow-p workflow-gcc-11 gate-made-up; do
        run -1 --separate-stderr "$dir/.ci/gate" "$name"
        [ "$stderr" = "gate $name: not installed: swap-demo-no-such-tool (Debian: swap-demo-no-such-package); .ci/prepare installs every package of tests/packages" ]
    done
    # Not matched, it goes on to look for the gate.
    run -2 --separate-stderr "$dir/.ci/gate" workflow
    [ "$stderr" = "no such gate: workflow" ]
}
