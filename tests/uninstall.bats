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

    # share/man/man1 was there before, empty of ours: it stays.
    listing "$prefix" >"$BATS_TEST_TMPDIR/before"
    "$CMAKE_COMMAND" --install "$SWAP_DEMO_BUILD_DIR" --prefix "$prefix"
    [ -x "$prefix/bin/swap-demo" ]
    # Each of these installs from the build tree again, elsewhere.
    bats "$BATS_TEST_DIRNAME/install.bats"
    "$CPACK_COMMAND" --config "$SWAP_DEMO_BUILD_DIR/CPackConfig.cmake" -B "$BATS_TEST_TMPDIR/packages" >/dev/null
    DESTDIR="$BATS_TEST_TMPDIR/stage" "$CMAKE_COMMAND" --install "$SWAP_DEMO_BUILD_DIR" >/dev/null

    "$CMAKE_COMMAND" -D PREFIX="$prefix" -P "$SWAP_DEMO_BUILD_DIR/uninstall.cmake" | tee "$out"
    grep -F -- "-- Removed: $prefix/bin/swap-demo" "$out"
    listing "$prefix" | diff "$BATS_TEST_TMPDIR/before" -
}

@test "the uninstall target removes a DESTDIR install of the configured prefix" {
    local stage="$BATS_TEST_TMPDIR/stage"
    DESTDIR="$stage" "$CMAKE_COMMAND" --install "$SWAP_DEMO_BUILD_DIR" >/dev/null
    [ -n "$(find "$stage" -type f)" ]
    DESTDIR="$stage" "$CMAKE_COMMAND" --build "$SWAP_DEMO_BUILD_DIR" --target uninstall
    # Nothing is left: the install made every directory, DESTDIR's too.
    [ ! -e "$stage" ]
}

@test "it keeps a file that is not the one this build installs, or that a dpkg package owns, and says so" {
    # The package that owns the man page, in the dpkg database of the system
    # that DESTDIR holds: its architecture, Multi-Arch, and its file list's name.
    for package in 'all|no|swap-demo' 'amd64|same|swap-demo:amd64' 'arm64|same|swap-demo:arm64'; do
        IFS='|' read -r arch multiArch list <<<"$package"
        echo "package: $package"
        local system="$BATS_TEST_TMPDIR/system-$arch"
        local prefix=$system/usr dpkg=$system/var/lib/dpkg
        "$CMAKE_COMMAND" --install "$SWAP_DEMO_BUILD_DIR" --prefix "$prefix" >/dev/null
        echo "another program's" >"$prefix/bin/swap-demo"
        mkdir -p "$dpkg/info"
        echo 1 >"$dpkg/info/format"
        printf '%s\n' 'Package: swap-demo' 'Status: install ok installed' 'Version: 1.0.0' "Architecture: $arch" \
            "Multi-Arch: $multiArch" 'Maintainer: someone <someone@example.org>' 'Description: the packaged swap-demo' \
            >"$dpkg/status"
        echo /usr/share/man/man1/swap-demo.1.gz >"$dpkg/info/$list.list"
        DESTDIR="$system" "$CMAKE_COMMAND" -D PREFIX=/usr -P "$SWAP_DEMO_BUILD_DIR/uninstall.cmake" | tee "$out"
        grep -F -- "-- Keeping, as it is not the file this build installs: $prefix/bin/swap-demo" "$out"
        grep -F -- "-- Keeping, as a dpkg package owns it: $prefix/share/man/man1/swap-demo.1.gz" "$out"
        [ "$(cat "$prefix/bin/swap-demo")" = "another program's" ]
        [ -f "$prefix/share/man/man1/swap-demo.1.gz" ]
        [ ! -e "$prefix/share/doc/swap-demo" ]
    done
}

@test "under a DESTDIR it removes nothing outside it, though the same files are there too" {
    local stage="$BATS_TEST_TMPDIR/stage" prefix="$BATS_TEST_TMPDIR/outside/prefix"
    "$CMAKE_COMMAND" --install "$SWAP_DEMO_BUILD_DIR" --prefix "$prefix" >/dev/null
    DESTDIR="$stage" "$CMAKE_COMMAND" --install "$SWAP_DEMO_BUILD_DIR" --prefix "$prefix" >/dev/null
    # A directory that the install outside made, emptied since.
    rm "$prefix"/share/doc/swap-demo/*
    listing "$BATS_TEST_TMPDIR/outside" >"$BATS_TEST_TMPDIR/before"
    DESTDIR="$stage" "$CMAKE_COMMAND" -D PREFIX="$prefix" -P "$SWAP_DEMO_BUILD_DIR/uninstall.cmake"
    [ ! -e "$stage" ]
    listing "$BATS_TEST_TMPDIR/outside" | diff "$BATS_TEST_TMPDIR/before" -
}

@test "a relative DESTDIR is refused, not taken for an empty prefix" {
    run -1 env DESTDIR=relative/stage "$CMAKE_COMMAND" -P "$SWAP_DEMO_BUILD_DIR/uninstall.cmake"
    echo "$output"
    grep -F "swap-demo: uninstall needs an absolute DESTDIR, not 'relative/stage'" <<<"$output"
}

@test "after the build tree's clean it says in one line what to do" {
    # This suite runs alone, so that no other test misses the program meanwhile.
    mv "$binary" "$BATS_TEST_TMPDIR/program"
    run -1 "$CMAKE_COMMAND" -P "$SWAP_DEMO_BUILD_DIR/uninstall.cmake"
    mv "$BATS_TEST_TMPDIR/program" "$binary"
    echo "$output"
    grep -F "swap-demo: uninstall compares with this build's files: build it again first" <<<"$output"
}

@test "the README's install into a prefix of your own, run as written twice, installs there and leaves HOME as it was" {
    local reader=$BATS_TEST_TMPDIR/reader top=$BATS_TEST_DIRNAME/.. line
    # A reader's directory, with this build as its build/, and a HOME of its own.
    mkdir -p "$reader/home"
    ln -s "$SWAP_DEMO_BUILD_DIR" "$reader/build"
    (cd "$reader" && HOME=$reader/home "$top/.ci/recipe" --run install-own-prefix "$top/README.md") | tee "$out"
    find "$reader/home" -mindepth 1 >"$BATS_TEST_TMPDIR/left"
    [ ! -s "$BATS_TEST_TMPDIR/left" ] || {
        echo "left in HOME: $(paste -sd' ' "$BATS_TEST_TMPDIR/left")"
        return 1
    }
    # Each run installed the program there, and removed it.
    for line in "-- Installing: $reader/home/.local/bin/swap-demo" "-- Removed: $reader/home/.local/bin/swap-demo"; do
        [ "$(grep -cxF -- "$line" "$out")" -eq 2 ] || {
            echo "the recipe's two runs did not each say: $line"
            return 1
        }
    done
}
