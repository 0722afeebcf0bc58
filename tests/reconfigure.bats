#!/usr/bin/env bats
# A tree configured again decides as a fresh one would: nothing that configure
# probed is taken on trust from an earlier configure.

load helpers

# configure DIR [CMAKE-ARGS...]: a tree of the program alone, with this build's compiler.
configure() {
    local dir=$1
    shift
    "$CMAKE_COMMAND" -S "$BATS_TEST_DIRNAME/.." -B "$dir" -DCMAKE_CXX_COMPILER="$SWAP_DEMO_CXX" -DBUILD_TESTING=OFF \
        "$@" >"$dir.log"
}

@test "a tree configured without ld.lld on PATH takes lld once it is there, and links what a fresh tree links" {
    # PATH without ld.lld: every other program of the directories on it, the
    # first directory's where two have one of a name.
    local bin="$BATS_TEST_TMPDIR/bin" dirs i lived="$BATS_TEST_TMPDIR/lived" fresh="$BATS_TEST_TMPDIR/fresh"
    mkdir "$bin"
    IFS=: read -ra dirs <<<"$PATH"
    for ((i = ${#dirs[@]} - 1; i >= 0; i--)); do
        if [ -d "${dirs[i]}" ]; then
            ln -sf "${dirs[i]}"/* "$bin"
        fi
    done
    rm "$bin/ld.lld"

    PATH=$bin configure "$lived"
    grep -F -- '-- swap-demo: not chosen: lld: ld.lld is not installed (Debian: lld)' "$lived.log"
    configure "$lived"
    grep -E -- '^-- swap-demo: chosen: .* lld( |$)' "$lived.log"
    # The log is of that configure, whose first probe was made then.
    cat "$lived/CMakeFiles/swap-demo-probes.log"
    head -n 2 "$lived/CMakeFiles/swap-demo-probes.log" | grep -qx 'reused: no, probed now'
    "$CMAKE_COMMAND" --build "$lived" -t swap-demo >/dev/null

    configure "$fresh"
    "$CMAKE_COMMAND" --build "$fresh" -t swap-demo >/dev/null
    cmp "$fresh/swap-demo" "$lived/swap-demo"
}
