#!/usr/bin/env bats
# Uninstall takes away what cmake --install put under a prefix, whatever ran
# in the build tree in between, and nothing else.

load helpers

# Every path under the tree given, with its type and mode.
listing() {
    (cd "$1" && find . -printf '%y %m %p\n' | LC_ALL=C sort)
}

# A prefix as another program left it: shared directories, and its files.
plant_another_program() {
    mkdir -p "$1/bin" "$1/share/man/man1" "$1/share/doc/other"
    echo other >"$1/bin/other"
    echo other >"$1/share/doc/other/copyright"
}

@test "after install, the install suite, cpack and a staged install, the prefix is as it was" {
    local prefix="$BATS_TEST_TMPDIR/prefix"
    plant_another_program "$prefix"
    listing "$prefix" >"$BATS_TEST_TMPDIR/before"

    "$CMAKE_COMMAND" --install "$SWAP_DEMO_BUILD_DIR" --prefix "$prefix"
    [ -x "$prefix/bin/swap-demo" ]
    # Each of these installs from the build tree again, elsewhere.
    bats "$BATS_TEST_DIRNAME/install.bats"
    "$CPACK_COMMAND" --config "$SWAP_DEMO_BUILD_DIR/CPackConfig.cmake" -B "$BATS_TEST_TMPDIR/packages" >/dev/null
    DESTDIR="$BATS_TEST_TMPDIR/stage" "$CMAKE_COMMAND" --install "$SWAP_DEMO_BUILD_DIR" >/dev/null

    "$CMAKE_COMMAND" -D PREFIX="$prefix" -P "$SWAP_DEMO_BUILD_DIR/uninstall.cmake" | tee "$out"
    grep -F -- "-- Removing: $prefix/bin/swap-demo" "$out"
    listing "$prefix" | diff "$BATS_TEST_TMPDIR/before" -
}

@test "the uninstall target removes a DESTDIR install of the configured prefix" {
    local stage="$BATS_TEST_TMPDIR/stage"
    DESTDIR="$stage" "$CMAKE_COMMAND" --install "$SWAP_DEMO_BUILD_DIR" >/dev/null
    [ -n "$(find "$stage" -type f)" ]
    DESTDIR="$stage" "$CMAKE_COMMAND" --build "$SWAP_DEMO_BUILD_DIR" --target uninstall
    # Only the shared directories are left, empty.
    cmp /dev/null <(find "$stage" ! -type d)
    run ! grep -q 'share/doc/swap-demo' <(find "$stage")
}
