#!/usr/bin/env bats
# cmake --install: the program, its man page and its licence land where a
# Unix tool's belong, and the installed program prints the two lines.

load helpers

# Installs the build into a fresh tree; the rest of the arguments go to cmake --install.
install_into() {
    tree="$BATS_TEST_TMPDIR/tree"
    "$CMAKE_COMMAND" --install "$SWAP_DEMO_BUILD_DIR" "$@" >"$BATS_TEST_TMPDIR/install.log"
}

# Checks the files under prefix $1 of the tree, and runs the installed program.
expect_installed() {
    local prefix=$tree$1
    [ -x "$prefix/bin/swap-demo" ]
    gzip -dc "$prefix/share/man/man1/swap-demo.1.gz" | cmp - "$SWAP_DEMO_MANPAGE"
    gzip -t "$prefix/share/doc/swap-demo/changelog.gz"
    grep -q 'Permission is hereby granted' "$prefix/share/doc/swap-demo/copyright"
    run_demo "$(launcher "$prefix/bin/swap-demo")"
    expect_the_two_lines
}

@test "--prefix puts everything under the prefix" {
    install_into --prefix "$BATS_TEST_TMPDIR/tree/opt/swap-demo"
    expect_installed /opt/swap-demo
}

@test "DESTDIR puts everything under the prefix inside DESTDIR" {
    DESTDIR="$BATS_TEST_TMPDIR/tree" install_into --prefix /usr
    expect_installed /usr
}

@test "--strip installs a program without symbols that still runs" {
    install_into --prefix "$BATS_TEST_TMPDIR/tree" --strip
    expect_installed ""
    run ! grep -w '\.symtab' <(readelf -SW "$tree/bin/swap-demo")
}

# program_version DEBIAN-VERSION: the program's version in it, as the autopkgtest takes it.
program_version() {
    sh "$SWAP_DEMO_DEBIAN_DIR/tests/program-version" "$1"
}

@test "the changelogs' top entries are of the version that the build has, Debian's with a revision" {
    local debianVersion
    head -n 1 "$BATS_TEST_DIRNAME/../packaging/changelog" | grep -E "^swap-demo \($SWAP_DEMO_VERSION\) "
    # The debian/ that is built: a revision made there is what is checked.
    debianVersion=$(sed -n '1s/^swap-demo (\([^)]*\)) .*/\1/p' "$SWAP_DEMO_DEBIAN_DIR/changelog")
    echo "$SWAP_DEMO_DEBIAN_DIR/changelog: $debianVersion"
    [[ $debianVersion == *-* ]]
    [ "$(program_version "$debianVersion")" = "$SWAP_DEMO_VERSION" ]
}

@test "the autopkgtest takes the program's version from a Debian version without its epoch, revision or repack" {
    local case debian expected
    # Debian version | the program's version in it; a hyphen before the
    # revision is the upstream version's own.
    for case in 1.0.0-1 1:1.0.0-1 1.0.0+ds-1 2:1.0.0+dfsg1-0.1 1.0.0~rc1-1 1.0.0 '1.0.0-rc-2|1.0.0-rc'; do
        IFS='|' read -r debian expected <<<"$case"
        expected=${expected:-1.0.0}
        echo "$debian: $(program_version "$debian")"
        [ "$(program_version "$debian")" = "$expected" ]
    done
    run program_version 1:-1
    [ "$status" -ne 0 ]
}

@test "directories are 0755 and files 0644 or 0755 under umask 022, 002 and 077" {
    for mask in 022 002 077; do
        rm -rf "$BATS_TEST_TMPDIR/tree"
        (umask "$mask" && install_into --prefix "$BATS_TEST_TMPDIR/tree/new/prefix")
        find "$BATS_TEST_TMPDIR/tree" -printf '%y %m %P\n' >"$BATS_TEST_TMPDIR/modes"
        echo "umask $mask:" && cat "$BATS_TEST_TMPDIR/modes"
        run ! grep -vE '^(d 755|f 644|f 755) ' "$BATS_TEST_TMPDIR/modes"
        grep -qE '^f 755 new/prefix/bin/swap-demo$' "$BATS_TEST_TMPDIR/modes"
    done
}

@test "the copyright names the runtimes that the linkage puts into the program, and only those" {
    install_into --prefix "$BATS_TEST_TMPDIR/tree"
    local copyright="$BATS_TEST_TMPDIR/tree/share/doc/swap-demo/copyright" glibc=no gcc=no
    grep -q 'GNU C Library' "$copyright" && glibc=yes
    grep -q 'GCC Runtime Library Exception' "$copyright" && gcc=yes
    echo "linkage $SWAP_DEMO_LINKAGE: glibc named $glibc, GCC's runtime named $gcc"
    case $SWAP_DEMO_LINKAGE in
    static-pie) [ "$glibc $gcc" = "yes yes" ] ;;
    static-runtime) [ "$glibc $gcc" = "no yes" ] ;;
    dynamic) [ "$glibc $gcc" = "no no" ] ;;
    *) return 1 ;;
    esac
    # The sources' own licence, whole: the text of its stand-alone License
    # paragraph, unfolded, is LICENSE.
    awk 'previous == "" && /^License: Expat$/ { inside = 1; next } inside && !/^ / { exit }
        inside { line = substr($0, 2); print line == "." ? "" : line } { previous = $0 }' "$copyright" |
        cmp "$BATS_TEST_DIRNAME/../LICENSE" -
}

# The install target's relative DESTDIR lands in the build tree.
teardown() {
    rm -rf "$SWAP_DEMO_BUILD_DIR/swap-demo-stage-$$"
}

@test "a relative DESTDIR is taken from where the install runs, its directories 0755 under umask 077" {
    # cmake --install runs where it is started; the install target, in the build tree.
    local stage=swap-demo-stage-$$ work="$BATS_TEST_TMPDIR/work" how root
    mkdir "$work"
    for how in --install -t; do
        if [ "$how" = --install ]; then
            root=$work/$stage
            (cd "$work" && umask 077 && DESTDIR=$stage "$CMAKE_COMMAND" --install "$SWAP_DEMO_BUILD_DIR" \
                --prefix /opt/swap-demo >/dev/null)
        else
            root=$SWAP_DEMO_BUILD_DIR/$stage
            (cd "$work" && umask 077 && DESTDIR=$stage "$CMAKE_COMMAND" --build "$SWAP_DEMO_BUILD_DIR" -t install \
                >/dev/null)
            # Nothing where it was started.
            [ -z "$(ls -A "$work")" ]
        fi
        echo "cmake $how:" && find "$root" -printf '%y %m %P\n' | tee "$BATS_TEST_TMPDIR/modes"
        find "$root" -path '*/bin/swap-demo' -perm -u+x | grep -q .
        run ! grep -vE '^(d 755|f 644|f 755) ' "$BATS_TEST_TMPDIR/modes"
        rm -rf "$root"
    done
}

@test "the README names each file that an install makes, and no other" {
    install_into --prefix "$BATS_TEST_TMPDIR/tree"
    # Its sentence "It installs `a`, `b`, and `dir/` with `c` and `d`;": a
    # name after a directory is a file in it.
    # shellcheck disable=SC2016 # backquotes, not an expansion
    tr -s ' \n' '  ' <"$BATS_TEST_DIRNAME/../README.md" | grep -oE 'It installs [^;]*;' |
        grep -oE '`[^`]+`' | tr -d '`' | awk '/\/$/ { dir = $0; next } /\// { print; next } { print dir $0 }' |
        LC_ALL=C sort >"$BATS_TEST_TMPDIR/named"
    cat "$BATS_TEST_TMPDIR/named"
    [ -s "$BATS_TEST_TMPDIR/named" ]
    find "$tree" ! -type d -printf '%P\n' | LC_ALL=C sort | diff "$BATS_TEST_TMPDIR/named" -
}
