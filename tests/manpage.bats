#!/usr/bin/env bats
# The man page as the build makes it: clean for mandoc and groff, true to
# how the program is linked, and readable in a terminal of 60 to 90 columns,
# with unbroken words and no stretched lines from 35. Each tool must also succeed: a tool that fails
# prints nothing to find fault with.

load helpers

@test "mandoc and groff find nothing to warn about" {
    # A line each: set -e passes over a failure before && .
    run mandoc -T lint -W all "$SWAP_DEMO_MANPAGE"
    echo "mandoc: status $status: $output"
    [ "$status" -eq 0 ]
    [ -z "$output" ]
    run groff -man -ww -z "$SWAP_DEMO_MANPAGE"
    echo "groff: status $status: $output"
    [ "$status" -eq 0 ]
    [ -z "$output" ]
}

@test "it names the version that the build has" {
    grep -E "^\.TH SWAP\\\\-DEMO 1 [0-9]{4}-[0-9]{2}-[0-9]{2} \"swap\\\\-demo $SWAP_DEMO_VERSION\" " "$SWAP_DEMO_MANPAGE"
}

@test "from 35 to 90 columns no word is broken or line stretched, and from 60 no line overflows" {
    set -o pipefail
    for width in $(seq 35 90); do
        MANWIDTH=$width MAN_KEEP_FORMATTING=1 GROFF_NO_SGR=1 man -l "$SWAP_DEMO_MANPAGE" | sed 's/.\x08//g' >"$out"
        [ "$(wc -l <"$out")" -gt 50 ]
        # Below 60 the example's 37-byte lines, indented, cannot fit.
        ((width < 60)) || [ "$(wc -L <"$out")" -le "$width" ] || {
            echo "width $width: a line of $(wc -L <"$out") columns"
            return 1
        }
        # groff writes a hyphen as U+2010 and \- as U+2212.
        if grep -nE '[[:alnum:]](‐|−|-)$' "$out"; then
            echo "width $width: a word broken at the end of the lines above"
            return 1
        fi
        # The header and footer lines are spread on purpose.
        if sed '1d;$d' "$out" | grep -nE '[^ ] {8,}[^ ]'; then
            echo "width $width: the lines above are stretched"
            return 1
        fi
    done
}

@test "whatis shows the NAME line whole at 80 columns" {
    # whatis pads "swap-demo (1)" to 20 columns, then writes " - " and the
    # description: 57 columns are left for it.
    local description
    description=$(sed -n '/^\.SH NAME$/{n;s/^swap\\-demo \\- //p;}' "$SWAP_DEMO_MANPAGE")
    echo "description: $description (${#description} columns)"
    [ -n "$description" ]
    [ "${#description}" -le 57 ]
}

@test "it is dated on the day of the changelog's top entry, not of the build" {
    local trailer day
    trailer=$(grep -m 1 '^ -- ' "$BATS_TEST_DIRNAME/../packaging/changelog")
    day=$(date -u -d "${trailer##*>  }" +%Y-%m-%d)
    # A distribution's build dates it by its own changelog, through this.
    if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
        day=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)
    fi
    echo "changelog: $day"
    grep -E "^\.TH SWAP\\\\-DEMO 1 $day " "$SWAP_DEMO_MANPAGE"
}

@test "what it says of the lines holds for the output: their length, and the values in one column" {
    local length
    length=$(($(head -n 1 "$expected" | wc -c)))
    grep -F "Each line is $length bytes long" "$SWAP_DEMO_MANPAGE"
    [ "$(tail -n 1 "$expected" | wc -c)" -eq "$length" ]
    # Where each line's first value begins: after its label's colon and spaces.
    awk '{ match($0, /: +/); print RSTART + RLENGTH }' "$expected" | uniq | tee "$BATS_TEST_TMPDIR/columns"
    [ "$(wc -l <"$BATS_TEST_TMPDIR/columns")" -eq 1 ]
    grep -E 'The second label has [a-z]+ spaces? after its colon, so that the values' "$SWAP_DEMO_MANPAGE"
}

# recorded_limits PAGE: a page of limits with the figures that
# bench/record-toolchain.sh recorded in place of the names of them.
recorded_limits() {
    local figures key linkage n first last script=()
    for figures in "$BATS_TEST_DIRNAME"/../cmake/startup-order/*.figures; do
        key=$(figures_key "$figures")
        for linkage in static dynamic; do
            n=0
            while read -r first last _; do
                n=$((n + 1))
                script+=(-e "s/@SWAP_DEMO_${key}_${linkage^^}_${n}_FIRST@/$first/g"
                    -e "s/@SWAP_DEMO_${key}_${linkage^^}_${n}_LAST@/$last/g")
            done < <(sed -n "s/^$linkage=//p" "$figures")
        done
    done
    sed "${script[@]}" "$1"
}

@test "it says how the program is linked, with the address-space limits measured for that linkage" {
    local linkage linked other figures recorded
    # What the program is, as its own headers say.
    readelf -lWd "$binary" >"$BATS_TEST_TMPDIR/headers"
    if ! grep -q 'Requesting program interpreter' "$BATS_TEST_TMPDIR/headers"; then
        linkage=static-pie linked=statically other=dynamically
    elif grep -q 'Shared library: \[libstdc++' "$BATS_TEST_TMPDIR/headers"; then
        linkage=dynamic linked=dynamically other=statically
    else
        linkage=static-runtime linked=dynamically other=statically
    fi
    echo "the program is $linkage"
    MANWIDTH=80 man -l "$SWAP_DEMO_MANPAGE" | tr -s ' \n' '  ' >"$BATS_TEST_TMPDIR/page"
    grep -F "This build is $linked linked" "$BATS_TEST_TMPDIR/page" >/dev/null
    run ! grep -F "$other linked" "$BATS_TEST_TMPDIR/page"
    # Its BUGS has the figures of that linkage, in their order.
    kib() { tr -s ' \n' '  ' | grep -oE '[0-9]+ (to [0-9]+ )?KiB' | tr '\n' ' '; }
    figures=$(sed -n '/^\.SH BUGS/,/^\.SH /p' "$SWAP_DEMO_MANPAGE" | kib)
    recorded=$(recorded_limits "$BATS_TEST_DIRNAME/../doc/limits-$linkage.roff" | kib)
    echo "BUGS: $figures"
    echo "doc/limits-$linkage.roff: $recorded"
    [ -n "$recorded" ]
    [[ " $figures" == *" $recorded"* ]]
}

@test "the tests above fail when mandoc, groff or man fails, or man prints nothing" {
    # tool | what the stand-in does | the test that must then fail
    local fake="$BATS_TEST_TMPDIR/fake" case tool does test
    for case in 'mandoc|exit 3|mandoc and groff' 'groff|exit 3|mandoc and groff' 'man|exit 3|from 35 to 90' \
        'man|exit 0|from 35 to 90'; do
        IFS='|' read -r tool does test <<<"$case"
        rm -rf "$fake"
        mkdir "$fake"
        # It prints what the real tool would, then does as the case says.
        printf '#!/bin/sh\n%q "$@"\n%s\n' "$(command -v "$tool")" "$does" >"$fake/$tool"
        [ "$does" != "exit 0" ] || printf '#!/bin/sh\nexit 0\n' >"$fake/$tool"
        chmod +x "$fake/$tool"
        PATH=$fake:$PATH run bats -f "$test" "$BATS_TEST_FILENAME"
        echo "$tool, $does: status $status"
        [ "$status" -ne 0 ]
        grep -q '^not ok' <<<"$output"
    done
}
