#!/usr/bin/env bats
# labels: ci upstream
# What configure refuses and builds: each ordinary mistake is refused in one
# line that names the fix, and the tree spelt right then configures; neither a
# tree's history nor a toolchain without static libraries spoils its program.

load helpers

# copy_sources DIR: the sources without build trees, git, or what a refused
# in-source build left, in a new DIR that the test may change.
copy_sources() {
    mkdir "$1"
    tar -C "$BATS_TEST_DIRNAME/.." --exclude='./build*' --exclude=./.git --exclude=./CMakeCache.txt \
        --exclude=./CMakeFiles -cf - . | tar -C "$1" -xf -
}

setup_file() {
    copy_sources "$BATS_FILE_TMPDIR/sources"
}

# configure TREE [ARGUMENT...]: configures TREE from the copy of the sources,
# without the tests, its output in TREE.log and its status in TREE.status,
# for a configure in the background too.
configure() {
    local tree=$1 status=0
    shift
    "$CMAKE_COMMAND" -S "$BATS_FILE_TMPDIR/sources" -B "$tree" -DBUILD_TESTING=OFF "$@" >"$tree.log" 2>&1 || status=$?
    echo "$status" >"$tree.status"
    return "$status"
}

# configured TREE: its last configure succeeded.
configured() {
    [ "$(cat "$1.status")" -eq 0 ] || {
        cat "$1.log"
        return 1
    }
}

# built TREE [ARGUMENT...]: configures TREE, then builds its program.
built() {
    configure "$@" && "$CMAKE_COMMAND" --build "$1" -t swap-demo >/dev/null
}

# refused TREE FRAGMENT...: its last configure failed with one error, of one
# line from swap-demo, that says each FRAGMENT.
refused() {
    local log=$1.log message fragment
    shift
    cat "$log"
    [ "$(cat "${log%.log}.status")" -ne 0 ]
    [ "$(grep -c '^CMake Error' "$log")" -eq 1 ]
    # The error's heading, then its message, up to a blank line or the call stack.
    message=$(awk '/^CMake Error/ { inside = 1; next } inside && (/^$/ || /^Call Stack/) { exit } inside' "$log")
    [ "$(wc -l <<<"$message")" -eq 1 ]
    [[ $message == "   swap-demo: "* ]]
    for fragment; do
        [[ $message == *"$fragment"* ]] || {
            echo "the refusal does not say: $fragment"
            return 1
        }
    done
}

# path_without PROGRAM...: a directory for PATH with every program on PATH
# but these, the first directory's where two have one of a name.
path_without() {
    local bin=$BATS_TEST_TMPDIR/bin dirs i
    mkdir "$bin"
    IFS=: read -ra dirs <<<"$PATH"
    for ((i = ${#dirs[@]} - 1; i >= 0; i--)); do
        [ ! -d "${dirs[i]}" ] || ln -sf "${dirs[i]}"/* "$bin"
    done
    (cd "$bin" && rm -f "$@")
    echo "$bin"
}

@test "an in-source build is refused before project(), with the command to use, which then configures" {
    local copy="$BATS_TEST_TMPDIR/copy"
    copy_sources "$copy"
    cd "$copy"
    "$CMAKE_COMMAND" -S . -B . >"$BATS_TEST_TMPDIR/in-source.log" 2>&1 || echo $? >"$BATS_TEST_TMPDIR/in-source.status"
    refused "$BATS_TEST_TMPDIR/in-source" 'cmake -S . -B build'
    # Neither the compiler's detection nor a generator ran.
    run ! compgen -G 'CMakeFiles/[0-9]*'
    [ ! -e Makefile ]
    "$CMAKE_COMMAND" -S . -B build -DBUILD_TESTING=OFF >/dev/null
}

@test "each switch given a value other than ON or OFF is refused in one line, and OFF then configures the tree" {
    local switches=() values=(of yes 1 true y none '') switch i
    mapfile -t switches < <(sed -n 's/^option(\(SWAP_DEMO_[A-Z_]*\) .*/\1/p' "$BATS_TEST_DIRNAME/../CMakeLists.txt")
    echo "switches: ${switches[*]}"
    [ "${#switches[@]}" -ge 7 ]
    for i in "${!switches[@]}"; do
        configure "$BATS_TEST_TMPDIR/$i" "-D${switches[i]}=${values[i % ${#values[@]}]}" &
    done
    wait
    for i in "${!switches[@]}"; do
        switch=${switches[i]}
        refused "$BATS_TEST_TMPDIR/$i" "$switch=${values[i % ${#values[@]}]}:" "ON or OFF"
        configure "$BATS_TEST_TMPDIR/$i" "-D$switch=OFF" &
    done
    wait
    for i in "${!switches[@]}"; do
        configured "$BATS_TEST_TMPDIR/$i"
    done
}

@test "a misspelt option or sanitizer is refused in one line, and the same tree spelt right configures" {
    local case wrong fragment right i=0
    # the misspelt argument | what the refusal says | the argument spelt right
    for case in '-DSWAP_DEMO_STATIK=OFF|no such option: SWAP_DEMO_STATIK|-DSWAP_DEMO_STATIC=OFF' \
        '-DSWAP_DEMO_SANITIZERS=undefined,adress|has no sanitizer adress|-DSWAP_DEMO_SANITIZERS=undefined,address'; do
        IFS='|' read -r wrong fragment right <<<"$case"
        i=$((i + 1))
        run configure "$BATS_TEST_TMPDIR/$i" "$wrong"
        refused "$BATS_TEST_TMPDIR/$i" "$fragment"
        run configure "$BATS_TEST_TMPDIR/$i" "$right"
        configured "$BATS_TEST_TMPDIR/$i"
    done
}

@test "a missing compiler or Ninja of a preset is refused in one line with its Debian package, also once gone since the last configure" {
    local case tool argument package bin tools="$BATS_TEST_TMPDIR/tools" make
    make=$(command -v make)
    bin=$(path_without ninja clang++ g++-11 g++)
    # what is missing | the configure argument | its package
    local missing=('ninja|-GNinja|ninja-build' 'clang++|-DCMAKE_CXX_COMPILER=clang++|clang'
        'g++-11|-DCMAKE_CXX_COMPILER=g++-11|g++-11')
    for case in "${missing[@]}"; do
        IFS='|' read -r tool argument package <<<"$case"
        PATH=$bin configure "$BATS_TEST_TMPDIR/$tool" "$argument" &
    done
    # A tree configured with one from a directory of its own, which then
    # goes: a Ninja that says its version, enough to configure with, and g++.
    # Make takes no program at a path with a space, as theirs may be.
    mkdir "$tools"
    printf '#!/bin/sh\necho 1.11.1\n' >"$tools/ninja"
    chmod +x "$tools/ninja"
    ln -s "$(command -v g++)" "$tools/g++"
    PATH=$tools:$bin configure "$BATS_TEST_TMPDIR/gone-ninja" -GNinja &
    PATH=$tools:$bin configure "$BATS_TEST_TMPDIR/gone-g++" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_MAKE_PROGRAM="$make" &
    wait
    rm -r "$tools"
    for tool in ninja g++; do
        configured "$BATS_TEST_TMPDIR/gone-$tool"
        PATH=$tools:$bin configure "$BATS_TEST_TMPDIR/gone-$tool" &
    done
    wait
    for case in "${missing[@]}" 'gone-ninja||ninja-build' 'gone-g++||g++'; do
        IFS='|' read -r tool argument package <<<"$case"
        refused "$BATS_TEST_TMPDIR/$tool" "${tool#gone-} is not installed (Debian: $package)"
    done
    # With Ninja there, as the presets have it, the compiler is still named.
    mkdir "$tools"
    ln -s "$(command -v ninja)" "$tools/ninja"
    PATH=$tools:$bin configure "$BATS_TEST_TMPDIR/ninja-g++-11" -GNinja -DCMAKE_CXX_COMPILER=g++-11 || true
    refused "$BATS_TEST_TMPDIR/ninja-g++-11" "g++-11 is not installed (Debian: g++-11)"
}

@test "a missing ld.lld is refused in one line that names lld and -DSWAP_DEMO_LLD=OFF, which then configures" {
    local tree="$BATS_TEST_TMPDIR/tree" bin
    bin=$(path_without ld.lld)
    # Make takes no program at a path with a space, as theirs may be.
    PATH=$bin run configure "$tree" -DCMAKE_MAKE_PROGRAM="$(command -v make)"
    refused "$tree" "(Debian: lld)" "-DSWAP_DEMO_LLD=OFF"
    PATH=$bin configure "$tree" -DSWAP_DEMO_LLD=OFF
}

@test "a compiler older than the least is refused in one line" {
    # Stand-ins that say they are one major version older than the least.
    local case id compiler macro
    local -A least=()
    for case in 'GNU|g++|__GNUC__' 'Clang|clang++|__clang_major__'; do
        IFS='|' read -r id compiler macro <<<"$case"
        least[$id]=$(sed -n "s/^set(leastVersion_$id \\([0-9][0-9]*\\))\$/\\1/p" "$BATS_TEST_DIRNAME/../CMakeLists.txt")
        [ -n "${least[$id]}" ]
        printf '#!/bin/sh\nexec %q -Wno-builtin-macro-redefined -U%s -D%s=%d "$@"\n' \
            "$(command -v "$compiler")" "$macro" "$macro" $((least[$id] - 1)) >"$BATS_TEST_TMPDIR/$id-old"
        chmod +x "$BATS_TEST_TMPDIR/$id-old"
        configure "$BATS_TEST_TMPDIR/$id" -DCMAKE_CXX_COMPILER="$BATS_TEST_TMPDIR/$id-old" &
    done
    wait
    for id in "${!least[@]}"; do
        refused "$BATS_TEST_TMPDIR/$id" "$id $((least[$id] - 1))." "older than ${least[$id]}"
    done
}

@test "a g++ tree takes CXX=g++, refuses CXX=clang++ in one line that says to make a new tree, and -DCMAKE_CXX_COMPILER=clang++ makes a clang++ program that prints the two lines" {
    local tree="$BATS_TEST_TMPDIR/tree"
    configure "$tree" -DCMAKE_CXX_COMPILER=g++
    CXX=g++ configure "$tree"
    CXX=clang++ run configure "$tree"
    refused "$tree" "CXX=clang++" "make a new tree"
    configure "$tree"
    grep -E '^CMAKE_CXX_COMPILER:[A-Z]+=(.*/)?g\+\+$' "$tree/CMakeCache.txt"
    built "$tree" -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=OFF
    grep -E '"command": "[^ ]*clang\+\+ .*main\.cpp' "$tree/compile_commands.json"
    run_demo "$tree/swap-demo"
    expect_the_two_lines
}

@test "a toolchain without static libraries builds a dynamic program that prints the two lines" {
    local tree="$BATS_TEST_TMPDIR/tree"
    built "$tree" -DCMAKE_CXX_COMPILER="$BATS_TEST_DIRNAME/g++-without-static"
    grep -E '^-- swap-demo: dynamic' "$tree.log"
    readelf -lW "$tree/swap-demo" | grep -E '^ *INTERP '
    run_demo "$tree/swap-demo"
    expect_the_two_lines
}

@test "a tree configured static, dynamic, then static again makes the bytes of a fresh static tree" {
    local lived="$BATS_TEST_TMPDIR/lived" fresh="$BATS_TEST_TMPDIR/fresh" linkage
    built "$fresh" &
    for linkage in ON OFF ON; do
        built "$lived" -DSWAP_DEMO_STATIC="$linkage"
    done
    wait
    grep -Fx -- '-- swap-demo: static-pie' "$fresh.log"
    cmp "$fresh/swap-demo" "$lived/swap-demo"
}

@test "a tree whose flags change asks again whether a static PIE links" {
    # AddressSanitizer's runtime is dynamic only.
    local tree="$BATS_TEST_TMPDIR/tree" flags linkage
    for flags in '|static-pie' '-fsanitize=address|dynamic' '|static-pie'; do
        IFS='|' read -r flags linkage <<<"$flags"
        configure "$tree" -DCMAKE_EXE_LINKER_FLAGS="$flags"
        grep -E "^-- swap-demo: $linkage(;|\$)" "$tree.log"
    done
}

@test "a distribution's build compiles with the caller's CXXFLAGS alone, none of a build type's or the project's hardening" {
    local tree="$BATS_TEST_TMPDIR/tree" command
    CXXFLAGS="-O1 -g" configure "$tree" -DSWAP_DEMO_DISTRIBUTION=ON
    grep -Fx -- '-- swap-demo: dynamic' "$tree.log"
    command=$(grep -m 1 '"command": .*main\.cpp' "$tree/compile_commands.json")
    echo "$command"
    [[ $command == *" -O1 -g "* ]]
    run ! grep -E -- ' -O[023s]| -DNDEBUG| -f(PIE|stack-protector|function-sections)| -D_FORTIFY_SOURCE' <<<"$command"
}

@test "a test tool missing fails the tree's tests in test-tools, naming its package, and leaves out the suites that need it" {
    local copy="$BATS_TEST_TMPDIR/copy"
    copy_sources "$copy"
    echo "test swap-demo-made-up-tool swap-demo-made-up-package output" >>"$copy/tests/packages"
    "$CMAKE_COMMAND" -S "$copy" -B "$copy/build" >"$copy.log"
    ctest --test-dir "$copy/build" -N | sed -n 's/^ *Test *#[0-9]*: //p' >"$BATS_TEST_TMPDIR/registered"
    run ! grep -Fx output "$BATS_TEST_TMPDIR/registered"
    grep -Fx locale "$BATS_TEST_TMPDIR/registered"
    run ! ctest --test-dir "$copy/build" -R '^test-tools$' --output-on-failure --no-tests=error
    echo "$output"
    grep -F 'swap-demo-made-up-tool (Debian: swap-demo-made-up-package)' <<<"$output"
}
