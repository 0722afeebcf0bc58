#!/usr/bin/env bats
# The learners' pages: the README's one-file build and each exercise of
# TEACHING.md, run as written on a copy of the sources, print what the page shows.

load helpers

# prints NAME: the fenced block after "<!-- prints: NAME -->" in TEACHING.md.
prints() {
    "$BATS_TEST_DIRNAME/../.ci/recipe" "$1" "$BATS_TEST_DIRNAME/../TEACHING.md" prints
}

# The recipe, run where a reader runs it: the top of the copy.
in_copy() (
    cd "$BATS_TEST_TMPDIR/copy" || exit
    bash -e "$BATS_TEST_TMPDIR/recipe"
)

# run_recipe NAME FILE: runs the recipe twice, as a reader pastes it, in a copy
# of the sources; the second run's stdout and stderr are in $out and $err. The
# copy is made writable, so that any user may replace and remove it: the
# sources may be read-only, as the source release's are.
run_recipe() {
    local top=$BATS_TEST_DIRNAME/.. copy=$BATS_TEST_TMPDIR/copy
    rm -rf "$copy"
    mkdir "$copy"
    cp -r "$top/main.cpp" "$top/examples" "$copy"
    chmod -R u+w "$copy"
    "$top/.ci/recipe" "$1" "$top/$2" >"$BATS_TEST_TMPDIR/recipe"
    cat "$BATS_TEST_TMPDIR/recipe"
    in_copy >/dev/null 2>&1
    run into_files in_copy
    cat "$err"
    [ "$status" -eq 0 ]
    # No warning from the compiler either.
    [ ! -s "$err" ]
}

@test "the README's one-file build prints the program's two lines" {
    run_recipe one-file README.md
    cmp "$expected" "$out"
}

@test "each exercise prints what TEACHING.md shows" {
    local name names
    names=$(sed -n 's/^<!-- prints: \(.*\) -->$/\1/p' "$BATS_TEST_DIRNAME/../TEACHING.md")
    echo "exercises: $names"
    [ "$(wc -w <<<"$names")" -ge 4 ]
    for name in $names; do
        run_recipe "$name" TEACHING.md
        case $name in
        addresses)
            # The addresses change from run to run: the labels must be the
            # page's, the reference's address the caller's, the copy's another.
            diff <(prints "$name" | sed -E 's/0x[0-9a-f]+$/ADDRESS/') <(sed -E 's/0x[0-9a-f]+$/ADDRESS/' "$out")
            mapfile -t address < <(awk '{ print $NF }' "$out")
            [ "${address[0]}" = "${address[1]}" ]
            [ "${address[0]}" != "${address[2]}" ]
            ;;
        *) diff <(prints "$name") "$out" ;;
        esac
    done
}

@test "the exercise without the & prints the values unexchanged, the pointer and std::swap exchanged" {
    # What the page says of each form, against the program's own lines.
    local before after
    before=$(sed -n 1p "$expected")
    after=$(sed -n 2p "$expected")
    diff <(printf '%s\n' "$before" "${after/minnie, mickie/mickie, minnie}") <(prints no-reference)
    diff "$expected" <(prints by-pointer)
    diff "$expected" <(prints std-swap)
}
