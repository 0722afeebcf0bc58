#!/usr/bin/env bats
# What configure decides and says: a tree configured again decides as a fresh
# one would, a missing tool (or one gone since) or a toolchain too old is
# named in one line, and a misspelt option or a part declared twice fails.

load helpers

# configure DIR [CMAKE-ARGS...]: a tree of the program alone, with the
# README's compiler, which looks for ld.lld on PATH (clang looks beside
# itself first).
configure() {
    local dir=$1
    shift
    "$CMAKE_COMMAND" -S "$BATS_TEST_DIRNAME/.." -B "$dir" -DCMAKE_CXX_COMPILER="$cxx" -DBUILD_TESTING=OFF "$@" \
        >"$dir.log"
}
cxx=$(command -v c++)

@test "ld.lld missing at the first configure, or gone since, fails configure or the build in one line; once it is there, the tree links what a fresh tree links" {
    # The lived-in tree, then a fresh one in its place: the caller's flags may
    # record the build's path. ld.lld comes and goes in a directory of its own.
    local bin lld="$BATS_TEST_TMPDIR/lld" tree="$BATS_TEST_TMPDIR/tree"
    local line='   swap-demo: ld.lld is not installed (Debian: lld), which the release profile links with; install it, or configure with -DSWAP_DEMO_LLD=OFF'
    bin=$(path_without ld.lld)
    mkdir "$lld"
    PATH=$lld:$bin run configure "$tree"
    [ "$status" -ne 0 ]
    grep -Fx -- "$line" "$tree.log" <(echo "$output")
    ln -s "$(command -v ld.lld)" "$lld/ld.lld"
    PATH=$lld:$bin configure "$tree"
    grep -E -- '^-- swap-demo: profile release: static-pie .* lld( |;|$)' "$tree.log"
    PATH=$lld:$bin "$CMAKE_COMMAND" --build "$tree" -t swap-demo >/dev/null
    mv "$tree/swap-demo" "$BATS_TEST_TMPDIR/lived-swap-demo"
    rm "$lld/ld.lld"
    PATH=$lld:$bin run "$CMAKE_COMMAND" --build "$tree" -t swap-demo
    echo "$output"
    [ "$status" -ne 0 ]
    grep -Fx -- "$line" <<<"$output"

    rm -rf "$tree"
    configure "$tree"
    "$CMAKE_COMMAND" --build "$tree" -t swap-demo >/dev/null
    cmp "$tree/swap-demo" "$BATS_TEST_TMPDIR/lived-swap-demo"
}

# decision DIR: what configure of the tree DIR said and wrote of its profile,
# with DIR's path taken out.
decision() {
    grep '^-- swap-demo: ' "$1.log" | cat - "$1/swap-demo.manifest" | sed "s|$1|TREE|g"
}

@test "a tree configured again with new flags, options or compiler decides as a fresh tree with them; its program runs" {
    # Each row changes the answer of the one before. A compiler at the same
    # path that now adds a flag is one that CMake does not notice. The
    # lived-in tree is given each row's arguments in turn, the fresh one all
    # so far.
    local tree="$BATS_TEST_TMPDIR/tree" fresh="$BATS_TEST_TMPDIR/fresh" wrapper="$BATS_TEST_TMPDIR/c++"
    local case flags arguments given=() seconds=1000000000 script
    for case in '|' \
        '|-DCMAKE_CXX_FLAGS=-fsanitize=address' \
        '|-DCMAKE_CXX_FLAGS= -DSWAP_DEMO_LLD=OFF' \
        '|-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address' \
        '|-DCMAKE_EXE_LINKER_FLAGS= -DSWAP_DEMO_LLD=ON' \
        '-fsanitize=address|' \
        '|-DSWAP_DEMO_STATIC=OFF' \
        '|-DSWAP_DEMO_STATIC=ON -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-fsanitize=address'; do
        # the compiler's own flags | the arguments
        IFS='|' read -r flags arguments <<<"$case"
        read -ra arguments <<<"$arguments"
        given+=("${arguments[@]}")
        script=$(printf '#!/bin/sh\nexec %q %s "$@"\n' "$(command -v c++)" "$flags")
        if [ "$script" != "$(cat "$wrapper" 2>/dev/null)" ]; then
            echo "$script" >"$wrapper"
            chmod +x "$wrapper"
            touch -d "@$((seconds += 60))" "$wrapper"
        fi
        rm -rf "$fresh"
        cxx=$wrapper configure "$fresh" "${given[@]}" &
        cxx=$wrapper configure "$tree" "${arguments[@]}"
        wait "$!"
        echo "${case}:"
        diff <(decision "$fresh") <(decision "$tree")
    done
    # The last row's sanitizer is linked in by the build type's flags alone.
    "$CMAKE_COMMAND" --build "$tree" -t swap-demo >/dev/null
    run_demo "$tree/swap-demo"
    expect_the_two_lines
}

@test "the linkage is probed again, by the build too, once a static start file or library has gone since the last configure" {
    # A compiler that finds a broken static-PIE start file first, for as long as it is there.
    local dir="$BATS_TEST_TMPDIR/libraries" tree="$BATS_TEST_TMPDIR/tree"
    mkdir "$dir"
    echo 'not an object' >"$dir/rcrt1.o"
    printf '#!/bin/sh\nexec %q -B%q "$@"\n' "$cxx" "$dir/" >"$BATS_TEST_TMPDIR/c++"
    chmod +x "$BATS_TEST_TMPDIR/c++"
    cxx=$BATS_TEST_TMPDIR/c++ configure "$tree"
    grep -E -- '^-- swap-demo: profile release: static-runtime .*; the static PIE failed' "$tree.log"
    # The build configures again, without being asked.
    rm "$dir/rcrt1.o"
    "$CMAKE_COMMAND" --build "$tree" -t swap-demo >"$tree.log"
    grep -E -- '^-- swap-demo: profile release: static-pie ' "$tree.log"
}

@test "a missing Ninja or compiler of a preset fails configure in one line with its Debian package, also once gone since the last configure" {
    # what is missing | the configure arguments | its package
    for case in 'ninja|-G Ninja|ninja-build' 'clang++|-DCMAKE_CXX_COMPILER=clang++|clang'; do
        IFS='|' read -r tool arguments package <<<"$case"
        read -ra arguments <<<"$arguments"
        run env PATH="$(path_without "$tool")" "$CMAKE_COMMAND" -S "$BATS_TEST_DIRNAME/.." \
            -B "$BATS_TEST_TMPDIR/$tool" "${arguments[@]}"
        echo "$output"
        [ "$status" -ne 0 ]
        # One line, whatever it goes on to say the tool is for.
        grep -F -- "   swap-demo: $tool is not installed (Debian: $package)" <<<"$output" | grep '^   swap-demo: '
    done
    # A tree configured with one from a directory of its own, which then goes:
    # a Ninja that says its version, enough to configure with, and c++ as g++.
    local tools="$BATS_TEST_TMPDIR/tools" bin tree next
    for case in 'ninja|-G Ninja|ninja-build|configure' 'g++|-DCMAKE_CXX_COMPILER=g++|g++|build'; do
        # what goes | the configure arguments | its package | what runs next
        IFS='|' read -r tool arguments package next <<<"$case"
        read -ra arguments <<<"$arguments"
        tree="$BATS_TEST_TMPDIR/lived-$tool"
        mkdir -p "$tools"
        printf '#!/bin/sh\necho 1.11.1\n' >"$tools/ninja"
        chmod +x "$tools/ninja"
        ln -sf "$cxx" "$tools/g++"
        bin=$(path_without "$tool")
        PATH=$tools:$bin configure "$tree" "${arguments[@]}"
        rm -r "$tools"
        if [ "$next" = configure ]; then
            PATH=$tools:$bin run "$CMAKE_COMMAND" -S "$BATS_TEST_DIRNAME/.." -B "$tree"
        else
            PATH=$tools:$bin run "$CMAKE_COMMAND" --build "$tree"
        fi
        echo "$output"
        [ "$status" -ne 0 ]
        grep -F -- "   swap-demo: $tool is not installed (Debian: $package)" <<<"$output" | grep '^   swap-demo: '
    done
}

@test "a compiler older than the least fails configure in one line" {
    # g++ that says it is one older than the least (tests/docs.bats compares it with the README's).
    local least older
    least=$(sed -n 's/^set(leastVersion_GNU \([0-9][0-9]*\))$/\1/p' "$BATS_TEST_DIRNAME/../CMakeLists.txt")
    [ -n "$least" ]
    older=$((least - 1))
    printf '#!/bin/sh\nexec %q -Wno-builtin-macro-redefined -U__GNUC__ -D__GNUC__=%d "$@"\n' "$cxx" "$older" >"$BATS_TEST_TMPDIR/g++-old"
    chmod +x "$BATS_TEST_TMPDIR/g++-old"
    cxx=$BATS_TEST_TMPDIR/g++-old run configure "$BATS_TEST_TMPDIR/tree"
    [ "$status" -ne 0 ]
    grep -E "^   swap-demo: g[+][+] ${older}[.0-9]* is older than g[+][+] $least, the least that swap-demo supports\$" \
        "$BATS_TEST_TMPDIR/tree.log" <(echo "$output")
}

@test "a misspelt option or sanitizer fails configure in one line, and the tree spelt right configures" {
    local tree="$BATS_TEST_TMPDIR/tree" case wrong line right
    # the misspelt argument | the line | the argument spelt right
    for case in '-DSWAP_DEMO_STATIK=OFF|swap-demo: no such option: SWAP_DEMO_STATIK|-DSWAP_DEMO_STATIC=OFF' \
        "-DSWAP_DEMO_SANITIZERS=undefined,adress|swap-demo: SWAP_DEMO_SANITIZERS: $cxx does not know the sanitizer adress|-DSWAP_DEMO_SANITIZERS=undefined,address"; do
        IFS='|' read -r wrong line right <<<"$case"
        rm -rf "$tree"
        run configure "$tree" "$wrong"
        echo "$output"
        [ "$status" -ne 0 ]
        grep -F "   $line" "$tree.log" <(echo "$output")
        configure "$tree" "$right"
    done
}

@test "a part or a property declared twice, or a part without a property, fails configure in one line" {
    local copy="$BATS_TEST_TMPDIR/copy" case part message
    # the part added | what configure says
    for case in 'part(sections LINK LINKER:-z,nodlopen PROPERTIES nodlopen)|sections is declared twice in cmake/profiles.cmake' \
        'part(nodlopen LINK LINKER:-z,nodlopen PROPERTIES relro)|relro is declared twice in cmake/profiles.cmake' \
        'part(nodlopen LINK LINKER:-z,nodlopen)|part nodlopen declares no property in cmake/profiles.cmake, which tests/release-binary.bats would check'; do
        IFS='|' read -r part message <<<"$case"
        rm -rf "$copy"
        copy_sources "$copy"
        echo "$part" >>"$copy/cmake/profiles.cmake"
        run "$CMAKE_COMMAND" -S "$copy" -B "$copy/build" -DBUILD_TESTING=OFF
        echo "$output"
        [ "$status" -ne 0 ]
        grep -Fx "   swap-demo: $message" <<<"$output"
    done
}

@test "a test tool removed since the last configure fails the tests in test-tools alone, once the tree is built again; the suite that needs it says so" {
    # The sources with one more test tool, for the output suite, which is there at first.
    local copy="$BATS_TEST_TMPDIR/copy" bin="$BATS_TEST_TMPDIR/tools"
    mkdir "$bin"
    copy_sources "$copy"
    echo "test swap-demo-made-up-tool swap-demo-made-up-package output" >>"$copy/tests/packages"
    printf '#!/bin/sh\n' >"$bin/swap-demo-made-up-tool"
    chmod +x "$bin/swap-demo-made-up-tool"
    PATH=$bin:$PATH "$CMAKE_COMMAND" -S "$copy" -B "$copy/build" -DCMAKE_CXX_COMPILER="$cxx" >"$copy.log"
    run ! grep -F 'swap-demo-made-up-tool' "$copy.log"
    # The build configures again, without being asked.
    rm "$bin/swap-demo-made-up-tool"
    PATH=$bin:$PATH "$CMAKE_COMMAND" --build "$copy/build" -t swap-demo >"$copy.log"
    grep -F -- '-- swap-demo: missing test tools: swap-demo-made-up-tool (Debian: swap-demo-made-up-package)' "$copy.log"
    # The output suite does not run: it is skipped, and says why.
    run -8 ctest --test-dir "$copy/build" -R '^(test-tools|output)$' --output-on-failure --no-tests=error \
        --output-junit "$copy.xml"
    echo "$output"
    grep -F 'missing test tools: swap-demo-made-up-tool' <<<"$output"
    grep -E '^ *[0-9/]+ Test +#[0-9]+: output [.]+ *[*]+Skipped' <<<"$output"
    grep -Fx 'output: needs swap-demo-made-up-tool, which test-tools names' "$copy/build/Testing/Temporary/LastTest.log"
}

@test "a distribution's build compiles with the caller's CXXFLAGS, and no build type's" {
    local tree="$BATS_TEST_TMPDIR/tree" command
    CXXFLAGS="-O1 -g" configure "$tree" -DSWAP_DEMO_DISTRIBUTION=ON
    command=$(grep -m 1 '"command": .*main\.cpp' "$tree/compile_commands.json")
    echo "$command"
    [[ $command == *" -O1 -g "* ]]
    [[ $command != *-O[023s]* && $command != *NDEBUG* ]]
}
