#!/usr/bin/env bats
# labels: upstream
# cmake --install puts the program, its man page and its licence where a
# Unix tool's belong, with the modes a system wants; uninstall takes away
# what the installs made, and nothing else.

load helpers

# The tree's record of its installs, which uninstall reads: one of the
# caller's own (say of an install into /usr/local) is put aside meanwhile,
# and each test starts with none.
setup_file() {
    record=${SWAP_DEMO_BUILD_DIR:-$BATS_TEST_DIRNAME/../build}/install-record.txt
    if [ -e "$record" ]; then
        mv "$record" "$record.before-tests"
    fi
}
teardown_file() {
    record=${SWAP_DEMO_BUILD_DIR:-$BATS_TEST_DIRNAME/../build}/install-record.txt
    rm -f "$record"
    if [ -e "$record.before-tests" ]; then
        mv "$record.before-tests" "$record"
    fi
}
teardown() {
    [ -n "${SWAP_DEMO_BUILD_DIR:-}" ] || return 0
    rm -f "$SWAP_DEMO_BUILD_DIR/install-record.txt"
    rm -rf "$SWAP_DEMO_BUILD_DIR/swap-demo-stage-$$"
}

# install_into [ARGUMENT...]: cmake --install of the tree, its output in $out.
install_into() {
    "$CMAKE_COMMAND" --install "$SWAP_DEMO_BUILD_DIR" "$@" >"$out"
}
uninstall() {
    "$CMAKE_COMMAND" --build "$SWAP_DEMO_BUILD_DIR" -t uninstall >"$out"
}

# expect_installed PREFIX: the files are there, and the program prints the two lines.
expect_installed() {
    [ -x "$1/bin/swap-demo" ]
    gzip -dc "$1/share/man/man1/swap-demo.1.gz" | cmp - "$SWAP_DEMO_MANPAGE"
    gzip -dc "$1/share/doc/swap-demo/changelog.gz" | cmp - "$BATS_TEST_DIRNAME/../packaging/changelog"
    grep -q 'Permission is hereby granted' "$1/share/doc/swap-demo/copyright"
    run_demo "$(launcher "$1/bin/swap-demo")"
    expect_the_two_lines
}

# listing DIR: each path under DIR, with its type and mode.
listing() {
    (cd "$1" && find . -printf '%y %m %p\n' | LC_ALL=C sort)
}

# Directories 0755, files 0644, the program 0755, in listing FILE.
expect_modes() {
    cat "$1"
    run ! grep -vE '^(d 755|f 644) |^f 755 .*/bin/swap-demo$' "$1"
    grep -E '^f 755 .*/bin/swap-demo$' "$1"
}

@test "--prefix puts every file under the prefix, and the program installed prints the two lines" {
    install_into --prefix "$BATS_TEST_TMPDIR/prefix"
    expect_installed "$BATS_TEST_TMPDIR/prefix"
}

@test "--strip installs a program without its symbol table that still prints the two lines" {
    install_into --prefix "$BATS_TEST_TMPDIR/prefix" --strip
    expect_installed "$BATS_TEST_TMPDIR/prefix"
    readelf -SW "$BATS_TEST_TMPDIR/prefix/bin/swap-demo" >"$BATS_TEST_TMPDIR/sections"
    run ! grep -w '\.symtab' "$BATS_TEST_TMPDIR/sections"
}

@test "directories are 0755 and files 0644, the program 0755, under umask 022, 002 and 077" {
    local mask
    for mask in 022 002 077; do
        (umask "$mask" && install_into --prefix "$BATS_TEST_TMPDIR/$mask/new/prefix")
        echo "umask $mask:"
        listing "$BATS_TEST_TMPDIR/$mask/new" >"$BATS_TEST_TMPDIR/modes"
        expect_modes "$BATS_TEST_TMPDIR/modes"
    done
}

@test "DESTDIR, absolute or relative to where the install runs, by cmake --install or the install target, holds it all until uninstall takes it away" {
    # A relative one is taken from where cmake --install is started, and from
    # the build tree by the install target, which runs there.
    local work="$BATS_TEST_TMPDIR/work" stage=swap-demo-stage-$$ case how destdir root prefix
    prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$SWAP_DEMO_BUILD_DIR/CMakeCache.txt")
    mkdir "$work"
    # how | DESTDIR | where the files land
    for case in "--install|$BATS_TEST_TMPDIR/absolute|$BATS_TEST_TMPDIR/absolute" "--install|$stage|$work/$stage" \
        "-t install|$stage|$SWAP_DEMO_BUILD_DIR/$stage"; do
        IFS='|' read -r how destdir root <<<"$case"
        echo "cmake $how, DESTDIR=$destdir:"
        if [ "$how" = --install ]; then
            (cd "$work" && umask 077 && DESTDIR=$destdir install_into)
        else
            (cd "$work" && umask 077 && DESTDIR=$destdir "$CMAKE_COMMAND" --build "$SWAP_DEMO_BUILD_DIR" -t install >"$out")
        fi
        expect_installed "$root$prefix"
        listing "$root" >"$BATS_TEST_TMPDIR/modes"
        expect_modes "$BATS_TEST_TMPDIR/modes"
        [ "$root" = "$work/$stage" ] || [ -z "$(ls -A "$work")" ]
        (cd "$work" && DESTDIR=$destdir uninstall)
        [ ! -e "$root" ] || {
            echo "left in $root:"
            find "$root"
            return 1
        }
    done
}

@test "the copyright names the runtimes that the linkage puts into the program, and holds LICENSE" {
    local copyright="$BATS_TEST_TMPDIR/prefix/share/doc/swap-demo/copyright" glibc=no gcc=no
    install_into --prefix "$BATS_TEST_TMPDIR/prefix"
    # Its lines joined, so that a name matches wherever the text wraps.
    tr -s ' \n' '  ' <"$copyright" >"$BATS_TEST_TMPDIR/joined"
    grep -q 'GNU C Library' "$BATS_TEST_TMPDIR/joined" && glibc=yes
    grep -q 'GCC Runtime Library Exception' "$BATS_TEST_TMPDIR/joined" && gcc=yes
    echo "linkage $SWAP_DEMO_LINKAGE: glibc named $glibc, GCC's runtime named $gcc"
    case $SWAP_DEMO_LINKAGE in
    static-pie) [ "$glibc $gcc" = "yes yes" ] ;;
    dynamic) [ "$glibc $gcc" = "no no" ] ;;
    *) return 1 ;;
    esac
    # The text of its stand-alone License paragraph, unfolded, is LICENSE.
    awk 'previous == "" && /^License: Expat$/ { inside = 1; next } inside && !/^ / { exit }
        inside { line = substr($0, 2); print line == "." ? "" : line } { previous = $0 }' "$copyright" |
        cmp "$BATS_TEST_DIRNAME/../LICENSE" -
}

@test "the README names each file that an install makes, and no other" {
    install_into --prefix "$BATS_TEST_TMPDIR/prefix"
    # Its sentence "It installs `a`, `b`, and `dir/` with `c` and `d`;": a
    # name after a directory is a file in it.
    # shellcheck disable=SC2016 # backquotes, not an expansion
    tr -s ' \n' '  ' <"$BATS_TEST_DIRNAME/../README.md" | grep -oE 'It installs [^;]*;' |
        grep -oE '`[^`]+`' | tr -d '`' | awk '/\/$/ { dir = $0; next } /\// { print; next } { print dir $0 }' |
        LC_ALL=C sort >"$BATS_TEST_TMPDIR/named"
    cat "$BATS_TEST_TMPDIR/named"
    [ -s "$BATS_TEST_TMPDIR/named" ]
    (cd "$BATS_TEST_TMPDIR/prefix" && find . ! -type d -printf '%P\n') | LC_ALL=C sort | diff "$BATS_TEST_TMPDIR/named" -
}

@test "uninstall removes what the install put into a prefix, and leaves another program's files and directories" {
    local prefix="$BATS_TEST_TMPDIR/prefix"
    # Shared directories, one of them empty, and another program's files.
    mkdir -p "$prefix/bin" "$prefix/share/man/man1" "$prefix/share/doc/other"
    echo other >"$prefix/bin/other"
    echo other >"$prefix/share/doc/other/copyright"
    listing "$prefix" >"$BATS_TEST_TMPDIR/before"
    install_into --prefix "$prefix"
    install_into --prefix "$prefix"
    uninstall
    cat "$out"
    grep -Fx -- "-- Removed: $prefix/bin/swap-demo" "$out"
    listing "$prefix" | diff "$BATS_TEST_TMPDIR/before" -
}

@test "uninstall keeps a file changed since it was installed, and names it" {
    local prefix="$BATS_TEST_TMPDIR/prefix"
    install_into --prefix "$prefix"
    echo "changed since" >>"$prefix/share/doc/swap-demo/copyright"
    cp "$prefix/share/doc/swap-demo/copyright" "$BATS_TEST_TMPDIR/changed"
    uninstall
    cat "$out"
    grep -Fx -- "-- Keeping, as it changed since it was installed: $prefix/share/doc/swap-demo/copyright" "$out"
    cmp "$BATS_TEST_TMPDIR/changed" "$prefix/share/doc/swap-demo/copyright"
    [ "$(cd "$prefix" && find . ! -type d)" = ./share/doc/swap-demo/copyright ]
}

# run_recipe NAME: the README's recipe, run twice as a reader pastes it, in
# a directory whose build/ is this tree, with a HOME of its own that holds
# what a reader's does; its output in $out.
run_recipe() {
    local reader=$BATS_TEST_TMPDIR/reader
    mkdir -p "$reader/home/.local/share/applications"
    echo '# the reader'"'"'s own' >"$reader/home/.profile"
    ln -s "$SWAP_DEMO_BUILD_DIR" "$reader/build"
    listing "$reader/home" >"$BATS_TEST_TMPDIR/home-before"
    (cd "$reader" && HOME=$reader/home "$BATS_TEST_DIRNAME/recipe" --run "$1" "$BATS_TEST_DIRNAME/../README.md") >"$out"
    cat "$out"
    listing "$reader/home" | diff "$BATS_TEST_TMPDIR/home-before" -
}

# twice LINE: $out has LINE twice, once for each run.
twice() {
    [ "$(grep -cxF -- "$1" "$out")" -eq 2 ] || {
        echo "the recipe's two runs did not each say: $1"
        return 1
    }
}

@test "the README's install into a prefix of your own, and its uninstall, leave HOME as it was" {
    local home=$BATS_TEST_TMPDIR/reader/home
    run_recipe install-own-prefix
    twice "-- Installing: $home/.local/bin/swap-demo"
    twice "-- Removed: $home/.local/bin/swap-demo"
}

@test "the README's install as root, into a DESTDIR here, and its uninstall, leave nothing there" {
    # Never into this machine's own prefix.
    local prefix
    prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$SWAP_DEMO_BUILD_DIR/CMakeCache.txt")
    export DESTDIR=$BATS_TEST_TMPDIR/stage
    run_recipe install-as-root
    twice "-- Installing: $DESTDIR$prefix/bin/swap-demo"
    twice "-- Removed: $DESTDIR$prefix/bin/swap-demo"
    [ ! -e "$DESTDIR" ]
}
