#!/usr/bin/env bats
# What the docs say agrees with what the tree has: each fact stated in more
# than one place, each omission, each command a reader is told to run.
# labels: upstream sources

load helpers

top=$BATS_TEST_DIRNAME/..

# The files of the source tree: what git tracks in a checkout, and in a
# release the list it was packed with, each of which must be there; in an
# export of neither, what git would track, by the tree's .gitignore.
# Nothing else, so that a build tree, a contributor's notes or an editor's
# backup changes no verdict.
tree_files() {
    if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1 &&
        [ "$(git -C "$top" rev-parse --show-toplevel)" -ef "$top" ]; then
        git -C "$top" ls-files
    elif [ -f "$top/MANIFEST" ]; then
        cat "$top/MANIFEST"
    else
        git init -q --bare "$BATS_TEST_TMPDIR/export.git"
        # From the top: git lists what is under the directory it runs in.
        git -C "$top" --git-dir="$BATS_TEST_TMPDIR/export.git" --work-tree=. ls-files --others --exclude-standard
    fi
}

# joined FILE: its lines joined by single spaces, so that a phrase matches wherever the text wraps.
joined() {
    tr -s ' \n' '  ' <"$1"
}

@test "in a release, every file of its list is there" {
    [ ! -f "$top/MANIFEST" ] || [ -d "$top/.git" ] || {
        local missing
        missing=$(cd "$top" && while read -r file; do [ -e "$file" ] || echo "$file"; done <MANIFEST)
        [ -z "$missing" ] || {
            echo "in MANIFEST, not in the release: $missing"
            return 1
        }
    }
    grep -qx main.cpp <(tree_files)
}

@test "the first line of every file says what it is for, where the format allows a comment" {
    local file first bad=0
    # Formats without comments, and recorded data.
    local -A cannot=([CMakePresets.json]=1 [LICENSE]=1 [MANIFEST]=1 [tests/expected-output]=1
        [packaging/changelog]=1 [packaging/debian/changelog]=1 [packaging/debian/copyright]=1
        [packaging/debian/source/format]=1 [packaging/static-copyright]=1)
    while IFS= read -r file; do
        [ -z "${cannot[$file]:-}" ] || continue
        case $file in *.json | *.svg | *.png) continue ;; esac
        IFS= read -r first <"$top/$file" || true
        case $first in
        '#!'* | '# '* | '// '* | '/* '* | '.\" '* | '<!-- '* | '<?xml '* | '#'[a-z]*': '*) ;;
        *)
            echo "$file: $first"
            bad=1
            ;;
        esac
    done < <(tree_files)
    ((bad == 0))
}

@test "the README's apt-get line installs the packages of the build and test rows of tests/packages, and no more" {
    awk '$1 == "build" || $1 == "test" { print $3 }' "$top/tests/packages" | LC_ALL=C sort -u >"$BATS_TEST_TMPDIR/wanted"
    "$top/tests/recipe" prerequisites "$top/README.md" | sed 's/.*apt-get install -y --no-install-recommends //' |
        tr ' ' '\n' | LC_ALL=C sort >"$BATS_TEST_TMPDIR/installed"
    [ -s "$BATS_TEST_TMPDIR/wanted" ]
    diff "$BATS_TEST_TMPDIR/wanted" "$BATS_TEST_TMPDIR/installed"
}

@test "the README shows the program's output as it is" {
    "$top/tests/recipe" swap-demo "$top/README.md" prints | cmp - "$expected"
}

@test "every fenced block of the README and HACKING is a recipe or what one prints, and a test or gate runs each recipe" {
    local file name bad=0
    for file in README.md HACKING.md; do
        awk -v file="$file" '/^ *```/ && !inside && previous !~ /^<!-- (recipe|prints): [a-z0-9-]+ -->$/ {
                print file ":" NR ": a fenced block without a <!-- recipe: NAME --> or <!-- prints: NAME --> line before it"
                bad = 1 }
            /^ *```/ { inside = !inside } { previous = $0 } END { exit bad }' "$top/$file" || bad=1
        while read -r name; do
            # One that repeats the README's test command is run where that is.
            [ "$file" = HACKING.md ] && [ "$name" = submit ] &&
                cmp -s <("$top/tests/recipe" submit "$top/$file") <("$top/tests/recipe" test "$top/README.md") && continue
            # By tests/recipe, or by the gates that run .ci/recipes FILE NAME.
            grep -qE "recipe['\"]? +(--run +)?$name( |\$)|\.md +$name( |\)|\$)" "$top"/.ci/* "$top"/tests/*.bats || {
                echo "$file: no test or gate runs the recipe $name"
                bad=1
            }
        done < <(sed -n 's/^<!-- recipe: \(.*\) -->$/\1/p' "$top/$file")
    done
    ((bad == 0))
}

@test "the README's one-file build prints the program's two lines" {
    cp "$top/main.cpp" "$BATS_TEST_TMPDIR"
    (cd "$BATS_TEST_TMPDIR" && "$top/tests/recipe" --run one-file "$top/README.md") >"$out" 2>"$err"
    # Twice, with no warning.
    cat "$expected" "$expected" | cmp - "$out"
    [ ! -s "$err" ]
}

@test "CI runs the README's test command as written, in its tree for the README's build" {
    "$top/tests/recipe" test "$top/README.md" | sed 's# build # build/ci/readme #g; s/ && /\n/g' >"$BATS_TEST_TMPDIR/recipe"
    sed -n "/^step \"the README's test command/,/^\$/{/^step /d;/^\$/d;p;}" "$top/.ci/run" | diff "$BATS_TEST_TMPDIR/recipe" -
}

@test "the files and build targets that the README's and HACKING's inline commands name are the tree's" {
    local path target missing=()
    # shellcheck disable=SC2016 # backquotes, not an expansion
    grep -oh '`[^`]*`' "$top/README.md" "$top/HACKING.md" | tr -d '`' >"$BATS_TEST_TMPDIR/spans"
    while read -r path; do
        [ -e "$top/$path" ] || missing+=("the file $path")
    done < <(awk '{ w = $1; if (w == "bash" || w == "sh") w = $2; print w }' "$BATS_TEST_TMPDIR/spans" |
        grep -E '^(\.ci|bench|cmake|doc|lab|packaging|tests)/' | grep -v -e NAME -e '<' | LC_ALL=C sort -u)
    "$CMAKE_COMMAND" --build "$SWAP_DEMO_BUILD_DIR" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p; s/^\([^ :/]*\): .*/\1/p' \
        >"$BATS_TEST_TMPDIR/targets"
    while read -r target; do
        # dist, which configure makes only in a checkout of git.
        [ "$target" != dist ] || [ -d "$top/.git" ] || continue
        grep -qxF -- "$target" "$BATS_TEST_TMPDIR/targets" || missing+=("the build target $target")
    done < <(grep -oE -- '(^| )(-t|--target) [A-Za-z0-9_-]+' "$BATS_TEST_TMPDIR/spans" | awk '{ print $NF }' | LC_ALL=C sort -u)
    [ "${#missing[@]}" -eq 0 ] || {
        printf 'named in an inline command, but not in the tree: %s\n' "${missing[@]}"
        return 1
    }
}

@test "the README's table of options has each option that the build declares, with its default" {
    perl -0777 -ne '
        while (/\boption\(\s*(SWAP_DEMO_\w+)\s+"(?:[^"\\]|\\.)*"\s+(ON|OFF)\s*\)/g) { print "$1 $2\n" }
        while (/\bset\(\s*(SWAP_DEMO_\w+)\s+"([^"]*)"\s+CACHE\s+(?:STRING|PATH)\b/g) { print "$1 ", ($2 eq "" ? "empty" : $2), "\n" }
        ' "$top/CMakeLists.txt" | LC_ALL=C sort >"$BATS_TEST_TMPDIR/declared"
    awk -F'|' '/^## Options/ { inside = 1; next } /^## / { inside = 0 } inside && /^\| `SWAP_DEMO_/ {
            name = $2; default = $3; gsub(/[ `]/, "", name); gsub(/[ `]/, "", default); print name, default }' \
        "$top/README.md" | LC_ALL=C sort >"$BATS_TEST_TMPDIR/documented"
    [ "$(wc -l <"$BATS_TEST_TMPDIR/declared")" -ge 9 ]
    diff "$BATS_TEST_TMPDIR/declared" "$BATS_TEST_TMPDIR/documented"
}

@test "each routine of main.cpp is named in the docs, and each mySwap in the README and the man page" {
    local routine signature type bad=0
    # What the man page calls the values of each mySwap.
    local -A says=([std::string]="strings" ['std::int32_t']='32\-bit integers')
    while read -r routine; do
        grep -qF "\`$routine" <(joined "$top/README.md") || grep -qF "\`$routine" <(joined "$top/HACKING.md") || {
            echo "main.cpp's $routine is named in neither README.md nor HACKING.md"
            bad=1
        }
    done < <(sed -nE 's/^[a-z][A-Za-z0-9_:<>]* ([a-zA-Z][A-Za-z0-9_]*)\(.*/\1/p' "$top/main.cpp" | LC_ALL=C sort -u)
    while read -r signature; do
        grep -qF "\`$signature\`" <(joined "$top/README.md") || {
            echo "README.md does not name $signature"
            bad=1
        }
        type=${signature#mySwap(}
        type=${type%%&*}
        [ -n "${says[$type]:-}" ] && grep -qF -- "${says[$type]}" <(joined "$top/doc/swap-demo.1.in") || {
            echo "the man page does not say what $signature exchanges (add its words to this test's table)"
            bad=1
        }
    done < <(sed -nE 's/^void (mySwap\(.*\))$/\1/p' "$top/main.cpp")
    ((bad == 0))
}

@test "each fact stated in several places agrees: versions, years, least tools, the exit status" {
    local version year least wrong=()
    version=$(sed -n 's/^  VERSION \([0-9.]*\)$/\1/p' "$top/CMakeLists.txt")
    [ -n "$version" ]
    grep -qF "swap-demo ($version) " <(head -n 1 "$top/packaging/changelog") || wrong+=("packaging/changelog's top entry is not $version")
    grep -qE "^swap-demo \\($version-[0-9]+\\) " <(head -n 1 "$top/packaging/debian/changelog") ||
        wrong+=("packaging/debian/changelog's top entry is not $version with a revision")
    # The year of the release, from its changelog, ends every copyright.
    year=$(sed -n '0,/^ -- /s/^ -- .*, [0-9]* [A-Z][a-z]* \([0-9]\{4\}\) .*/\1/p' "$top/packaging/changelog")
    [ -n "$year" ]
    grep -qE "^Copyright \(c\) ([0-9]{4}-)?$year " "$top/LICENSE" || wrong+=("LICENSE's copyright does not end in $year")
    [ "$(grep -cE "^(Copyright:| Copyright \(c\)) ([0-9]{4}-)?$year " "$top/packaging/debian/copyright")" -eq 3 ] ||
        wrong+=("packaging/debian/copyright's three copyrights do not end in $year")
    # The least CMake.
    least=$(sed -n 's/^cmake_minimum_required(VERSION \([0-9.]*\)\.\.\..*/\1/p' "$top/CMakeLists.txt")
    grep -qF "CMake $least or newer" <(joined "$top/README.md") || wrong+=("README.md does not say CMake $least or newer")
    grep -qF "\"cmakeMinimumRequired\": { \"major\": ${least%.*}, \"minor\": ${least#*.}," "$top/CMakePresets.json" ||
        wrong+=("CMakePresets.json asks for another CMake than $least")
    # The least compilers, and the workflow that builds with the oldest.
    local gnu clang
    gnu=$(sed -n 's/^set(leastVersion_GNU \([0-9]*\))$/\1/p' "$top/CMakeLists.txt")
    clang=$(sed -n 's/^set(leastVersion_Clang \([0-9]*\))$/\1/p' "$top/CMakeLists.txt")
    grep -qF "g++ $gnu or newer (or clang++ $clang or newer)" <(joined "$top/README.md") ||
        wrong+=("README.md does not say g++ $gnu or newer (or clang++ $clang or newer)")
    grep -qF "\"CMAKE_CXX_COMPILER\": \"g++-$gnu\"" "$top/CMakePresets.json" || wrong+=("no preset builds with g++-$gnu")
    grep -qE "^ci g\\+\\+-$gnu g\\+\\+-$gnu " "$top/tests/packages" || wrong+=("tests/packages does not install g++-$gnu")
    # The exit status of a failure, as the program gives it.
    run bash -c '"$1" >/dev/full' - "$SWAP_DEMO"
    grep -qF "exits with status $status." <(joined "$top/README.md") || wrong+=("README.md does not say exits with status $status.")
    sed -n '/^\.SH EXIT STATUS/,/^\.SH /{/^\.B [0-9]/s/^\.B //p;}' "$top/doc/swap-demo.1.in" | paste -sd' ' |
        grep -qx "0 $status" || wrong+=("the man page's EXIT STATUS does not list 0 and $status")
    [ "${#wrong[@]}" -eq 0 ] || {
        printf '%s\n' "${wrong[@]}"
        return 1
    }
}

@test "every program that a test, gate or script runs, but for the base system's, has its row in tests/packages" {
    command -v dpkg-query >/dev/null || skip "no dpkg here to tell the base system's programs"
    local word path package rows missing=()
    local -A paths=()
    # The words in a command's place: at the start of a line, after a pipe,
    # a list operator, a subshell, or bats' run and !; but for awk's words
    # that are programs too.
    local -A awk=([print]=1 [printf]=1 [next]=1 [exit]=1 [split]=1 [sub]=1 [gsub]=1 [getline]=1)
    while read -r word; do
        [ -z "${awk[$word]:-}" ] || continue
        path=$(type -P "$word") && paths[$word]=$(realpath "$path")
    # Debian's build and autopkgtest have theirs from debian/control.
    done < <(cd "$top" && tree_files | grep -E '^(\.ci/|tests/.*\.(bats|bash)$|bench/.*\.(sh|bash)$)' |
        xargs sed -E 's/(^|[[:space:]])#.*//' |
        grep -oE '(^[[:space:]]*|[|;&`] *|\$\(|(^|[[:space:]])\( *|\b(run|then|do|else|exec|command -v) +|! +)[a-z][a-z0-9+._-]+( |$)' |
        grep -oE '[a-z][a-z0-9+._-]+ ?$' | tr -d ' ' | LC_ALL=C sort -u)
    rows=$(awk '!/^#/ { print $2; print $3 }' "$top/tests/packages")
    while IFS=: read -r package path; do
        for word in "${!paths[@]}"; do
            [ "${paths[$word]}" = "${path# }" ] || continue
            # A row names the program, or its package (g++ for g++-12's c++).
            grep -qxF -e "$word" -e "$package" -e "${package%%-[0-9]*}" <<<"$rows" && continue
            [[ $(dpkg-query -W -f='${Essential} ${Priority}' "$package") =~ ^(yes|no\ required|no\ important) ]] && continue
            missing+=("$word ($package)")
        done
    done < <(dpkg-query -S "${paths[@]}" 2>/dev/null | grep -v '^diversion' | sed 's/, [^:]*:/:/')
    [ "${#missing[@]}" -eq 0 ] || {
        echo "run, but without a row in tests/packages: ${missing[*]}"
        return 1
    }
}
