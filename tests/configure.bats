#!/usr/bin/env bats
# What configure decides and says: a tree configured again decides as a fresh
# one would, a missing tool is named with its package, a misspelt option
# fails, and every candidate is accounted for.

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

# path_without PROGRAM...: a directory for PATH with every program of the
# directories on PATH but these, the first directory's where two have one of a name.
path_without() {
    local bin="$BATS_TEST_TMPDIR/bin" dirs i
    rm -rf "$bin"
    mkdir "$bin"
    IFS=: read -ra dirs <<<"$PATH"
    for ((i = ${#dirs[@]} - 1; i >= 0; i--)); do
        if [ -d "${dirs[i]}" ]; then
            ln -sf "${dirs[i]}"/* "$bin"
        fi
    done
    for i; do
        rm -f "$bin/$i"
    done
    echo "$bin"
}

@test "a tree configured without ld.lld on PATH takes lld once it is there, and links what a fresh tree links" {
    # The lived-in tree, then a fresh one in its place: the caller's flags may
    # record the build's path.
    local bin tree="$BATS_TEST_TMPDIR/tree"
    bin=$(path_without ld.lld)
    PATH=$bin configure "$tree"
    grep -F -- '-- swap-demo: not chosen: lld: ld.lld is not installed (Debian: lld)' "$tree.log"
    configure "$tree"
    grep -E -- '^-- swap-demo: chosen: .* lld( |$)' "$tree.log"
    # The log is of that configure, whose first probe was made then.
    cat "$tree/CMakeFiles/swap-demo-probes.log"
    head -n 2 "$tree/CMakeFiles/swap-demo-probes.log" | grep -qx 'reused: no, probed now'
    "$CMAKE_COMMAND" --build "$tree" -t swap-demo >/dev/null
    mv "$tree/swap-demo" "$BATS_TEST_TMPDIR/lived-swap-demo"

    rm -rf "$tree"
    configure "$tree"
    "$CMAKE_COMMAND" --build "$tree" -t swap-demo >/dev/null
    cmp "$tree/swap-demo" "$BATS_TEST_TMPDIR/lived-swap-demo"
}

@test "a missing Ninja or compiler of a preset fails configure with its Debian package" {
    # what is missing | the configure arguments | its package
    for case in 'ninja|-G Ninja|ninja-build' 'g++-11|-DCMAKE_CXX_COMPILER=g++-11|g++-11' \
        'clang++|-DCMAKE_CXX_COMPILER=clang++|clang'; do
        IFS='|' read -r tool arguments package <<<"$case"
        read -ra arguments <<<"$arguments"
        run env PATH="$(path_without "$tool")" "$CMAKE_COMMAND" -S "$BATS_TEST_DIRNAME/.." \
            -B "$BATS_TEST_TMPDIR/$tool" "${arguments[@]}"
        echo "$output"
        [ "$status" -ne 0 ]
        grep -F "swap-demo: $tool is not installed (Debian: $package)" <<<"$output"
    done
}

@test "a misspelt option fails configure, and a configure without it passes" {
    run configure "$BATS_TEST_TMPDIR/tree" -DSWAP_DEMO_REQUIRED=lld
    [ "$status" -ne 0 ]
    grep -F "swap-demo: no such option: SWAP_DEMO_REQUIRED" "$BATS_TEST_TMPDIR/tree.log" <(echo "$output")
    configure "$BATS_TEST_TMPDIR/tree"
}

@test "a candidate that needs one of a later step fails configure, and every candidate is in the report" {
    # Each candidate declared is chosen, passed over, or not chosen with a reason.
    configure "$BATS_TEST_TMPDIR/tree" --log-level=STATUS
    local declared name
    declared=$(sed -n 's/^ *candidate(\([a-z0-9-]*\) .*/\1/p' "$BATS_TEST_DIRNAME/../cmake/release-binary.cmake")
    [ -n "$declared" ]
    for name in $declared; do
        grep -E -- "^-- swap-demo: (chosen: (.* )?$name( |;|$)|not chosen: $name: )" "$BATS_TEST_TMPDIR/tree.log" ||
            { echo "not in the report: $name" && return 1; }
    done
    # The same sources with a hardening candidate that needs lld, declared before it.
    local copy="$BATS_TEST_TMPDIR/copy"
    mkdir "$copy"
    tar -C "$BATS_TEST_DIRNAME/.." --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
    sed -i 's/^  candidate(noexecstack /  candidate(nodlopen nodlopen FOR hardening NEEDS lld LINK LINKER:-z,nodlopen)\n&/' \
        "$copy/cmake/release-binary.cmake"
    grep -q 'candidate(nodlopen' "$copy/cmake/release-binary.cmake"
    run "$CMAKE_COMMAND" -S "$copy" -B "$copy/build" -DBUILD_TESTING=OFF
    echo "$output"
    [ "$status" -ne 0 ]
    grep -F "swap-demo: candidate nodlopen NEEDS lld, whose step comes no earlier than" <<<"$output"
}
