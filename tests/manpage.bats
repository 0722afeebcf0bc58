#!/usr/bin/env bats
# The man page as the build makes it: clean for mandoc and groff, true to
# how the program is linked, and readable in a terminal of 60 to 90 columns,
# with unbroken words and no stretched lines from 35.
# labels: installed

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

@test "what it says of the lines holds for the output: its example, their length, the values in one column" {
    local length
    length=$(($(head -n 1 "$expected" | wc -c)))
    grep -F "Each line is $length bytes long" "$SWAP_DEMO_MANPAGE"
    [ "$(tail -n 1 "$expected" | wc -c)" -eq "$length" ]
    # The example, as man shows it.
    sed -n '/^\.SH EXAMPLES/,/^\.EE/p' "$SWAP_DEMO_MANPAGE" | sed '1,/^\.B /d; /^\.EE/d' | cmp "$expected" -
    # Where each line's first value begins: after its label's colon and spaces.
    awk '{ match($0, /: +/); print RSTART + RLENGTH }' "$expected" | uniq | tee "$BATS_TEST_TMPDIR/columns"
    [ "$(wc -l <"$BATS_TEST_TMPDIR/columns")" -eq 1 ]
    grep -E 'The second label has two spaces after its colon, so that the values' "$SWAP_DEMO_MANPAGE"
}

@test "it says how the program is linked, as its own headers say" {
    local linked other
    if grep -q 'Requesting program interpreter' <(readelf -lW "$binary"); then
        linked=dynamically other=statically
    else
        linked=statically other=dynamically
    fi
    MANWIDTH=80 man -l "$SWAP_DEMO_MANPAGE" | tr -s ' \n' '  ' >"$BATS_TEST_TMPDIR/page"
    grep -F "This build is $linked linked" "$BATS_TEST_TMPDIR/page" >/dev/null
    run ! grep -F "$other linked" "$BATS_TEST_TMPDIR/page"
}
