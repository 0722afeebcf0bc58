#!/usr/bin/env bats
# The man page as the build makes it: clean for mandoc and groff, and
# readable in a terminal of 60 or 80 columns.

load helpers

@test "mandoc and groff find nothing to warn about" {
    cmp /dev/null <(mandoc -T lint -W all "$SWAP_DEMO_MANPAGE")
    cmp /dev/null <(groff -man -ww -z "$SWAP_DEMO_MANPAGE" 2>&1)
}

@test "it names the version that the build has" {
    grep -E "^\.TH SWAP\\\\-DEMO 1 [0-9]{4}-[0-9]{2}-[0-9]{2} \"swap\\\\-demo $SWAP_DEMO_VERSION\" " "$SWAP_DEMO_MANPAGE"
}

@test "at 60 and 80 columns no identifier or value is broken at a hyphen" {
    local bold='‐'$'\b''‐' italic='_'$'\b''‐'
    for width in 60 80; do
        # As man shows it, with bold and italic kept as overstrikes: the
        # identifiers and values are the page's bold and italic words.
        MANWIDTH=$width MAN_KEEP_FORMATTING=1 GROFF_NO_SGR=1 man -l "$SWAP_DEMO_MANPAGE" >"$out"
        sed 's/.\x08//g' "$out" >"$out.plain"
        echo "width $width: longest line $(wc -L <"$out.plain")"
        [ "$(wc -L <"$out.plain")" -le "$width" ]
        run ! grep -nE "($bold|$italic)\$" "$out"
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
    echo "changelog: $day"
    grep -E "^\.TH SWAP\\\\-DEMO 1 $day " "$SWAP_DEMO_MANPAGE"
}
