#!/usr/bin/env bats
# CI's gates say in one line what they lack: a tool that tests/packages names
# for a gate, with its package, or a gate of no such name; and CI's helpers
# fail where their guard is what fails: a failing step, another test's
# failure, a missing recipe, a recipe's second run, a gate matched by a
# pattern, a failing step of the packagers' recipe. A gate function without
# its declaration, or the other way round, a tests/packages row for a gate
# that does not exist, and a command of HACKING's table that names what there
# is not, fail too; a tool without a row is named. A gate that leaves
# something in its TMPDIR, a mount there, or the dpkg database changed fails,
# naming it.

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

@test "a gate that runs a tool without a row of tests/packages names it in one line" {
    local dir=$BATS_TEST_TMPDIR/no-row
    mkdir -p "$dir/.ci" "$dir/tests"
    cp "$BATS_TEST_DIRNAME/../.ci/gate" "$dir/.ci"
    touch "$dir/tests/packages"
    PATH=$(path_without git) run -127 --separate-stderr "$dir/.ci/gate" release-refuses-changes
    echo "$stderr"
    [ "$stderr" = "gate release-refuses-changes: git is not installed, and no row of tests/packages names it for this gate: add one" ]
}

@test "a gate that needs root, run by another user, says so and why in one line before anything else" {
    # As root, the gates run as nobody, who must reach them.
    local as=()
    if ((EUID == 0)); then
        setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$gate" ||
            skip "nobody cannot reach $gate"
        as=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/nonexistent)
    fi
    for name in debian-package reproducible-packages uninstall-as-user install-as-root debian-buildd; do
        run -1 --separate-stderr "${as[@]}" "$gate" "$name"
        echo "$stderr"
        [ "${#stderr_lines[@]}" -eq 1 ]
        [[ $stderr == "gate $name: needs root: "?* ]]
        [ -z "$output" ]
    done
}

@test "in a tree configured by a user who is not root, each root gate runs and says why it needs root" {
    local copy as=() name names
    # Where nobody reaches it too, as root: the suite's own directory is root's alone.
    copy=$(mktemp -d)
    chmod 755 "$copy"
    tar -C "$BATS_TEST_DIRNAME/.." --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
    chmod -R a+rwX "$copy"
    if ((EUID == 0)); then
        as=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/nonexistent)
    fi
    run "${as[@]}" "$CMAKE_COMMAND" -S "$copy" -B "$copy/build/ci" -DSWAP_DEMO_CI_GATES=ON -DBUILD_TESTING=OFF
    [ "$status" -eq 0 ] || {
        echo "$output"
        rm -rf "$copy"
        return 1
    }
    # Not one is left out for a tree that another root gate makes.
    run "${as[@]}" ctest --test-dir "$copy/build/ci" -L '^root$' --output-on-failure
    rm -rf "$copy"
    echo "$output"
    [ "$status" -eq 8 ]
    [[ $output != *'Not Run'* ]]
    # Each gate labelled root, and each says why in needsRoot.
    names=$(sed -n 's/^ *Start *[0-9]*: //p' <<<"$output")
    [ "$(wc -l <<<"$names")" -ge 4 ]
    for name in $names; do
        grep -E "^gate $name: needs root: .+" <<<"$output"
    done
}

@test "readme-build names each option of its tree that is not the README's default, before it builds" {
    local copy="$BATS_TEST_TMPDIR/copy"
    copy_sources "$copy"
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

# gated_project DIR NAME=COMMAND...: that project, with CI's gate scripts as
# they are, and no tools for its gates to need.
gated_project() {
    project_of_tests "$@"
    mkdir "$1/.ci" "$1/tests"
    cp "$BATS_TEST_DIRNAME"/../.ci/{gate,workflow,workflow-steps.cmake} "$1/.ci"
    touch "$1/tests/packages"
}

@test "a workflow's gate fails where the test step's ctest is killed by a signal" {
    local dir="$BATS_TEST_TMPDIR/killed"
    # The test kills the ctest that runs it.
    # shellcheck disable=SC2016 # for the test's shell
    gated_project "$dir" 'killer=sh -c "kill -KILL $PPID"'
    run "$dir/.ci/gate" workflow-p
    echo "$output"
    [ "$status" -ne 0 ]
    # It got as far as the test step.
    grep -F 'Start 1: killer' <<<"$output"
}

@test "a gate that has ended leaves none of its descriptors open: a reader of them waits for the gate alone" {
    local dir="$BATS_TEST_TMPDIR/slow"
    # Its one test outlasts the start of the heartbeat, whose sleep outlives the gate.
    gated_project "$dir" 'slow=sleep 2'
    # Descriptor 3 a pipe, as bats's own is, whose reader sees its end once every holder has closed it.
    SECONDS=0
    "$dir/.ci/gate" workflow-p 3>&1 >/dev/null 2>&1 | cat >/dev/null
    echo "its descriptor 3 was closed after $SECONDS s"
    ((SECONDS < 20))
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

@test "a recipe run as a reader pastes it runs twice, and fails at the first command that fails, saying which run" {
    local doc=$BATS_TEST_TMPDIR/doc.md dir=$BATS_TEST_TMPDIR/reader case recipe expected
    # recipe | what --run says on stderr
    for case in 'mkdir -p made|' 'mkdir made|recipe once of doc.md: its second run failed with status 1' \
        'false; touch reached|recipe once of doc.md: its first run failed with status 1'; do
        IFS='|' read -r recipe expected <<<"$case"
        printf '%s\n' '<!-- recipe: once -->' '```sh' "$recipe" '```' >"$doc"
        rm -rf "$dir"
        mkdir "$dir"
        cd "$dir"
        echo "$recipe"
        run --separate-stderr "$BATS_TEST_DIRNAME/../.ci/recipe" --run once ../doc.md
        echo "$stderr"
        if [ -z "$expected" ]; then
            [ "$status" -eq 0 ]
        else
            [ "$status" -eq 1 ]
            [ "${stderr_lines[-1]}" = "${expected/doc.md/../doc.md}" ]
        fi
        # Neither run went on past a command that failed.
        [ ! -e reached ]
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

# The gates that .ci/CMakeLists.txt declares, a name a line: the tests of a
# tree configured as the ci preset configures it, made once for the suite.
declared_gates() {
    local tree=$BATS_FILE_TMPDIR/ci
    if [ ! -f "$tree/gates" ]; then
        cmake -S "$BATS_TEST_DIRNAME/.." -B "$tree" -DSWAP_DEMO_CI_GATES=ON -DBUILD_TESTING=OFF >"$tree.log"
        ctest --test-dir "$tree" -N | sed -n 's/^ *Test *#[0-9]*: //p' | LC_ALL=C sort >"$tree/gates"
    fi
    [ -s "$tree/gates" ] || return 1
    cat "$tree/gates"
}

# The workflow presets of CMakePresets.json, a name a line, by CMake's JSON parser.
workflow_presets() {
    cat >"$BATS_TEST_TMPDIR/workflows.cmake" <<'CMAKE'
file(READ ${PRESETS} presets)
string(JSON count LENGTH "${presets}" workflowPresets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${presets}" workflowPresets ${i} name)
  message(NOTICE "${name}")
endforeach()
CMAKE
    cmake -DPRESETS="$BATS_TEST_DIRNAME/../CMakePresets.json" -P "$BATS_TEST_TMPDIR/workflows.cmake" 2>&1
}

@test "every gate function of .ci/gate is declared with gate(), and every gate declared has its function or workflow preset" {
    local declared functions workflows
    declared=$(declared_gates)
    functions=$(grep -oE '^gate_[A-Za-z0-9_]+\(\)' "$BATS_TEST_DIRNAME/../.ci/gate" | sed 's/^gate_//; s/()$//; s/_/-/g' |
        LC_ALL=C sort)
    workflows=$(workflow_presets | sed 's/^/workflow-/' | LC_ALL=C sort)
    [ -n "$functions" ]
    [ -n "$workflows" ]
    local undeclared unmade
    undeclared=$(comm -13 <(echo "$declared") <(echo "$functions"))
    unmade=$(comm -23 <(echo "$declared") <(printf '%s\n' "$functions" "$workflows" | LC_ALL=C sort))
    [ -z "$undeclared" ] || {
        echo "gate functions of .ci/gate that no gate() of .ci/CMakeLists.txt declares, so they never run: $(paste -sd" " <<<"$undeclared")"
        return 1
    }
    [ -z "$unmade" ] || {
        echo "gates declared in .ci/CMakeLists.txt without a gate_ function in .ci/gate or a workflow preset: $(paste -sd" " <<<"$unmade")"
        return 1
    }
}

@test "every gate that a ci row of tests/packages names exists" {
    local gates kind tool package patterns pattern gate found unknown=()
    gates=$(printf '%s\n' "$(declared_gates)" "$(workflow_presets | sed 's/^/workflow-/')")
    while read -r kind tool package patterns; do
        [ "$kind" = ci ] || continue
        IFS=, read -ra patterns <<<"$patterns"
        [ "${#patterns[@]}" -gt 0 ] || unknown+=("(none, for $package)")
        for pattern in "${patterns[@]}"; do
            found=""
            for gate in $gates; do
                # shellcheck disable=SC2053 # the row's pattern
                if [[ $gate == $pattern ]]; then
                    found=yes
                fi
            done
            [ -n "$found" ] || unknown+=("$pattern (for $package)")
        done
    done < <(grep -v '^#' "$BATS_TEST_DIRNAME/packages")
    [ "${#unknown[@]}" -eq 0 ] || {
        echo "tests/packages names gates that do not exist: ${unknown[*]}"
        return 1
    }
}

# The packagers' recipe, run as written against stand-ins for its build tools
# that log their calls: FAILING names the one that fails (none: all pass).
packagers_recipe_with() {
    local dir=$1 failing=$2 tool
    mkdir -p "$dir/bin" "$dir/tree/packaging"
    echo 'swap-demo (9.9.9) stable; urgency=medium' >"$dir/tree/packaging/changelog"
    # The dist target's stand-in packs a release with its debian/ in it.
    mkdir -p "$dir/release/swap-demo-9.9.9/packaging/debian"
    for tool in cmake dpkg-buildpackage; do
        cat >"$dir/bin/$tool" <<SH
#!/bin/sh
echo "$tool \$*" >>"$dir/calls"
[ "$tool" != "$failing" ] || exit 3
if [ "$tool \$*" = "cmake --build build -t dist" ]; then
    mkdir -p build
    tar -czf build/swap-demo-9.9.9.tar.gz -C "$dir/release" swap-demo-9.9.9
fi
SH
        chmod +x "$dir/bin/$tool"
    done
    "$BATS_TEST_DIRNAME/../.ci/recipe" packagers "$BATS_TEST_DIRNAME/../HACKING.md" >"$dir/recipe"
    cd "$dir/tree" || return
    PATH=$dir/bin:$PATH bash "$dir/recipe"
}

@test "the packagers' recipe stops at the first step that fails, a piped one too, runs again in the same tree, and makes nothing there that git does not ignore" {
    # the tool that fails | the recipe's status | the last call it made
    local case failing expected last dir
    for case in 'cmake|3|cmake -S . -B build' 'dpkg-buildpackage|3|dpkg-buildpackage -us -uc' 'none|0|dpkg-buildpackage -us -uc'; do
        IFS='|' read -r failing expected last <<<"$case"
        dir=$BATS_TEST_TMPDIR/$failing
        echo "$case"
        run -"$expected" packagers_recipe_with "$dir" "$failing"
        [ "$(tail -n 1 "$dir/calls")" = "$last" ]
    done
    # A reader pastes it again: it makes deb/ anew.
    run -0 packagers_recipe_with "$BATS_TEST_TMPDIR/none" none
    [ "$(grep -c '^dpkg-buildpackage' "$BATS_TEST_TMPDIR/none/calls")" -eq 2 ]
    # What it makes in the checkout, git ignores, as the docs suite does after it.
    cd "$BATS_TEST_TMPDIR/none/tree"
    cp "$BATS_TEST_DIRNAME/../.gitignore" .
    git init -q
    git add .gitignore packaging
    run -0 git ls-files --others --exclude-standard
    echo "$output"
    [ -z "$output" ]
}

# leaving_project DIR NAME=COMMAND...: a project of these tests, with the
# gates as they are, whose workflow-p gate needs no tools; and dpkg-query
# and dpkg in DIR/bin that print DIR/packages and DIR/foreign, which a test
# may change as dpkg would, this machine's dpkg untouched.
leaving_project() {
    local dir=$1
    shift
    gated_project "$dir" "$@"
    mkdir "$dir/bin" "$dir/tmp"
    printf '%s\n' 'hello:amd64 1.0 install ok installed' 'libc6:arm64 2.36 install ok installed' >"$dir/packages"
    : >"$dir/foreign"
    printf '#!/bin/sh\ncat %s/packages\n' "$dir" >"$dir/bin/dpkg-query"
    # shellcheck disable=SC2016 # for the fake's shell
    printf '#!/bin/sh\n[ "$1" = --print-foreign-architectures ] && cat %s/foreign\n' "$dir" >"$dir/bin/dpkg"
    chmod +x "$dir/bin/dpkg-query" "$dir/bin/dpkg"
}

# check_left DIR STATUS EXPECTED CHANGES: the gate run that bats just ran,
# in the TMPDIR DIR/tmp, exited STATUS, which is EXPECTED (fail: other than
# 0 and 1), and said what it left in one line, CHANGES (none: no such
# line), with @ for the gate's own TMPDIR, which is gone where it left nothing.
check_left() {
    local dir=$1 status=$2 expected=$3 changes=$4 tmp
    echo "$stderr"
    case $expected in
    fail) [ "$status" -gt 1 ] ;;
    *) [ "$status" -eq "$expected" ] ;;
    esac
    if [ "$changes" = none ]; then
        run ! grep -F 'left the machine changed' <<<"$stderr"
        find "$dir/tmp" -mindepth 1 | cmp /dev/null -
        return
    fi
    tmp=$(echo "$dir"/tmp/swap-demo-gate-*)
    [ -d "$tmp" ]
    [ "$(grep -c 'left the machine changed' <<<"$stderr")" -eq 1 ]
    [ "${stderr_lines[-1]}" = "gate workflow-p: left the machine changed: ${changes//@/$tmp}" ]
}

@test "a gate that leaves something fails in one line that names it, pass or fail, and leaves it to be seen" {
    # what the gate's one test does | the gate's exit status | what it leaves, @ for its TMPDIR
    local case row=0 step expected changes dir
    # shellcheck disable=SC2016 # for the test's shell
    for case in 'true|0|none' \
        'sh -c "mkdir $TMPDIR/swap-demo-x.1"|1|@/swap-demo-x.1 (in its TMPDIR)' \
        'sh -c "mkdir $TMPDIR/swap-demo-x.1 && false"|fail|@/swap-demo-x.1 (in its TMPDIR)' \
        'sh -c "echo arm64 >>$DIR/foreign"|1|dpkg'\''s foreign architecture arm64' \
        'sed -i s/^hello:amd64\ 1.0/hello:amd64\ 1.1/ $DIR/packages|1|dpkg'\''s package hello:amd64 1.1 install ok installed; no longer dpkg'\''s package hello:amd64 1.0 install ok installed'; do
        row=$((row + 1))
        dir=$BATS_TEST_TMPDIR/$row
        IFS='|' read -r step expected changes <<<"$case"
        leaving_project "$dir" "leaves=${step//\$DIR/$dir}"
        echo "$step"
        TMPDIR=$dir/tmp PATH=$dir/bin:$PATH run --separate-stderr "$dir/.ci/gate" workflow-p
        check_left "$dir" "$status" "$expected" "$changes"
        [ "$changes" = none ] || [[ $changes != *"(in its TMPDIR)"* ]] || [ -d "$(echo "$dir"/tmp/swap-demo-gate-*/swap-demo-x.1)" ]
    done
}

@test "a gate that leaves a mount in its TMPDIR fails, naming the mount point" {
    # In a mount namespace of the test's own, which takes the mount away
    # when it ends, whatever the gate does. The kernel makes none in a
    # chroot, nor for a user where user namespaces are off: no package gives one.
    unshare --mount --map-root-user true || skip "no mount namespace can be made here, for the check to mount in"
    local dir=$BATS_TEST_TMPDIR/mount
    # shellcheck disable=SC2016 # for the test's shell
    leaving_project "$dir" 'leaves=sh -c "mkdir -p $TMPDIR/root/dev && mount -t tmpfs swap-demo $TMPDIR/root/dev"'
    TMPDIR=$dir/tmp PATH=$dir/bin:$PATH run --separate-stderr unshare --mount --map-root-user "$dir/.ci/gate" workflow-p
    check_left "$dir" "$status" 1 "@/root (in its TMPDIR); the mount @/root/dev"
}

@test "a gate that fails before its work leaves nothing, in its TMPDIR or elsewhere" {
    # Its TMPDIR outside the copy, which the gate copies.
    local copy=$BATS_TEST_TMPDIR/copy
    mkdir "$BATS_TEST_TMPDIR/tmp"
    copy_sources "$copy"
    # The learner's experiment, in a tree without a mySwap to change (such
    # as its own, where this suite runs too), fails with its scratch
    # directory made.
    : >"$copy/main.cpp"
    TMPDIR=$BATS_TEST_TMPDIR/tmp run --separate-stderr "$copy/.ci/gate" learner-experiment
    check_left "$BATS_TEST_TMPDIR" "$status" 1 none
    # debian-buildd, without Debian's package to build, fails with its work directory made.
    ((EUID == 0)) || skip "debian-buildd needs root"
    # Its tools need not be here: it fails before it runs any. Stand-ins,
    # after the real ones on PATH, that fail where one is run all the same.
    local tool stand=$BATS_TEST_TMPDIR/stand-ins
    mkdir "$stand"
    while read -r tool; do
        printf '#!/bin/sh\necho "stand-in for %s run" >&2\nexit 1\n' "$tool" >"$stand/$tool"
        chmod +x "$stand/$tool"
    done < <(awk '$1 == "ci" && $2 != "-" && $4 ~ /(^|,)debian-buildd(,|$)/ { print $2 }' "$BATS_TEST_DIRNAME/../tests/packages")
    [ -x "$stand/mmdebstrap" ]
    PATH=$PATH:$stand TMPDIR=$BATS_TEST_TMPDIR/tmp run --separate-stderr "$copy/.ci/gate" debian-buildd
    [[ $stderr != *stand-in* ]]
    check_left "$BATS_TEST_TMPDIR" "$status" 1 none
    # It got as far as the package, its work directory made.
    grep -F 'build/ci/debian/checked: No such file or directory' <<<"$stderr"
}

@test "CI's scripts name no path under /tmp: what a gate makes goes in its TMPDIR" {
    run grep -nE '^[^#]*(^|[^A-Za-z0-9_.}-])/tmp([^A-Za-z0-9_]|$)' "$BATS_TEST_DIRNAME"/../.ci/* "$BATS_TEST_DIRNAME"/../bench/*.sh
    echo "$output"
    [ "$status" -eq 1 ]
}

@test "each command of HACKING's table of checks names what the project has: scripts, presets, gates, labels, workflows, tests, suites" {
    local top=$BATS_TEST_DIRNAME/.. command gates labels tests name bad=0
    gates=$(declared_gates)
    labels=$(ctest --test-dir "$BATS_FILE_TMPDIR/ci" --print-labels | sed -n 's/^  //p')
    tests=$(ctest --test-dir "$SWAP_DEMO_BUILD_DIR" -N | sed -n 's/^ *Test *#[0-9]*: //p')
    # has LIST NAME KIND: NAME is a line of LIST, or it says what it lacks.
    has() {
        grep -qxF -- "$2" <<<"$1" || {
            echo "HACKING's table names the $3 $2, which there is not: $command"
            bad=1
        }
    }
    # what -R or -L in the command selects: ctest '^NAME$'.
    selected() { sed -n "s/.* $1 '^\\([^']*\\)\\$'.*/\\1/p" <<<"$command"; }
    presets() { (cd "$top" && "$1" --list-presets) | sed -n 's/^  "\(.*\)".*/\1/p'; }
    # The command column of the first table, a code span a line, each command of it apart.
    # shellcheck disable=SC2016 # backquotes, not an expansion
    while IFS= read -r command; do
        case $command in
        -* | 'cmake --workflow') ;; # an option of the row's command, or the command named
        'bash '*) [ -f "$top/${command#bash }" ] || has "" "${command#bash }" script ;;
        'cmake --preset '*) has "$(presets cmake)" "${command#cmake --preset }" "configure preset" ;;
        'ctest --preset '*)
            name=${command#ctest --preset }
            has "$(presets ctest)" "${name%% *}" "test preset"
            name=$(selected -R)
            [ -z "$name" ] || has "$gates" "$name" gate
            name=$(selected -L)
            [ -z "$name" ] || has "$labels" "$name" label
            ;;
        '.ci/workflow '*) has "$(workflow_presets)" "${command#.ci/workflow }" workflow ;;
        'cmake --workflow --list-presets') (cd "$top" && $command) | grep -qF '"gcc"' || has "" gcc workflow ;;
        'ctest --test-dir build '*)
            name=$(selected -R)
            [ -n "$name" ] && has "$tests" "$name" "test of the README's tree"
            ;;
        'bats tests/'*) [ -f "$top/${command#bats }" ] || has "" "${command#bats }" suite ;;
        *)
            echo "HACKING's table has a command that nothing here compares with the project: $command"
            bad=1
            ;;
        esac
    done < <(awk '/^## Running the checks/ { inside = 1; next } inside && /^\|/ { table = 1; print } table && !/^\|/ { exit }' \
        "$top/HACKING.md" | tail -n +3 | cut -d'|' -f3 | grep -o '`[^`]*`' | tr -d '`' | sed 's/ && /\n/g')
    ((bad == 0))
}
