#!/usr/bin/env bats
# What the docs tell a user to run, and what Debian's build installs, agrees
# with what the build needs.

load helpers

@test "the README's apt-get line installs the build's and the tests' packages of tests/packages, and no more" {
    local packages="$BATS_TEST_DIRNAME/packages" readme="$BATS_TEST_DIRNAME/../README.md"
    awk '$1 == "build" || $1 == "test" || $1 == "dynamic" { print $3 }' "$packages" | LC_ALL=C sort -u >"$BATS_TEST_TMPDIR/wanted"
    # Recommends would bring dozens more (systemd among them, for bats).
    grep -E '^s=.* apt-get install -y --no-install-recommends ' "$readme" |
        sed 's/.*apt-get install -y --no-install-recommends //' | tr ' ' '\n' |
        LC_ALL=C sort >"$BATS_TEST_TMPDIR/installed"
    [ -s "$BATS_TEST_TMPDIR/wanted" ]
    diff "$BATS_TEST_TMPDIR/wanted" "$BATS_TEST_TMPDIR/installed"
}

@test "the first line of every file says what it is for, where the format allows a comment" {
    local top="$BATS_TEST_DIRNAME/.." file first
    # Formats without comments, and recorded data.
    local -A cannot=([CMakePresets.json]=1 [LICENSE]=1 [bench/swap-cost.json]=1 [tests/expected-output]=1
        [packaging/changelog]=1 [packaging/debian/copyright]=1 [packaging/debian/source/format]=1
        [packaging/debian/changelog]=1)
    local bad=0
    while IFS= read -r -d '' file; do
        file=${file#./}
        [ -z "${cannot[$file]:-}" ] && [ -f "$top/$file" ] || continue
        IFS= read -r first <"$top/$file" || true
        case $first in
        '#'[!#]* | '# '* | '// '* | '/* '* | '.\" '* | '<!-- '* | '<?xml '*) ;;
        *)
            echo "$file: $first"
            bad=1
            ;;
        esac
    # The source tree's own files: in a checkout of it, those that git tracks
    # or would (not a learner's a.out); in a release, even one unpacked inside
    # another checkout, those at the top but for the names that .gitignore
    # gives (the a.out of the README's one-file build), and in its
    # directories, not build trees or a debian/ laid in for packaging.
    done < <(cd "$top" && if [ "$(git rev-parse --show-toplevel 2>/dev/null)" -ef . ]; then
        git ls-files -z --cached --others --exclude-standard
    else
        find . -maxdepth 1 -type f -print0 | grep -zvxF -f <(sed -n 's|^[^#/]*$|./&|p' .gitignore)
        find .ci bench cmake doc examples packaging tests -type f -print0
    fi)
    ((bad == 0))
}

@test "the README shows the program's output as it is" {
    "$BATS_TEST_DIRNAME/../.ci/recipe" swap-demo "$BATS_TEST_DIRNAME/../README.md" prints |
        cmp - "$BATS_TEST_DIRNAME/expected-output"
}

@test "every fenced block of the README, HACKING and TEACHING is a recipe or what one prints, and a test or gate runs each" {
    local top=$BATS_TEST_DIRNAME/.. file kind name unrun=0
    for file in README.md HACKING.md TEACHING.md; do
        # A block opens after its marker line, or is an omission.
        awk -v file="$file" '/^ *```/ && !inside && previous !~ /^<!-- (recipe|prints): [a-z0-9-]+ -->$/ {
                print file ":" NR ": a fenced block without a <!-- recipe: NAME --> or <!-- prints: NAME --> line before it"
                bad = 1 }
            /^ *```/ { inside = !inside } { previous = $0 } END { exit bad }' "$top/$file" || unrun=1
        while read -r kind name; do
            # TEACHING's exercises, which show what they print, are run by
            # its suite; any other by a test or gate that names it.
            if [ "$file" = TEACHING.md ] && grep -qxF "<!-- recipe: $name -->" "$top/$file" &&
                grep -qxF "<!-- prints: $name -->" "$top/$file"; then
                continue
            fi
            grep -qE "recipe['\"]? +(--run +)?$name( |\$)" "$top"/.ci/* "$top"/tests/*.bats || {
                echo "$file: no test or gate runs the $kind $name"
                unrun=1
            }
        done < <(sed -n 's/^<!-- \(recipe\|prints\): \(.*\) -->$/\1 \2/p' "$top/$file")
    done
    ((unrun == 0))
}

@test "CI runs the README's test command as written, in the gates' tree for the README's build" {
    local top=$BATS_TEST_DIRNAME/..
    # .ci/run's step, a command a line, against the recipe with its build/ there.
    "$top/.ci/recipe" test "$top/README.md" | sed 's# build # build/ci/readme #g; s/ && /\n/g' >"$BATS_TEST_TMPDIR/recipe"
    sed -n "/^step \"the README's test command/,/^\$/{/^step /d;/^\$/d;p;}" "$top/.ci/run" | diff "$BATS_TEST_TMPDIR/recipe" -
}

@test "the files, scripts and build targets that the README's and HACKING's inline commands name are the tree's" {
    local top=$BATS_TEST_DIRNAME/.. path target targets missing=()
    # The code spans of both pages, one a line.
    # shellcheck disable=SC2016 # backquotes, not an expansion
    grep -oh '`[^`]*`' "$top/README.md" "$top/HACKING.md" | tr -d '`' >"$BATS_TEST_TMPDIR/spans"
    # A path of the tree, alone or as the command run (by bash or sh); NAME
    # and <what> are placeholders.
    while read -r path; do
        [ -e "$top/$path" ] || missing+=("the file $path")
    done < <(awk '{ w = $1; if (w == "bash" || w == "sh") w = $2; print w }' "$BATS_TEST_TMPDIR/spans" |
        grep -E '^(\.ci|bench|cmake|doc|examples|packaging|tests)/' | grep -v -e NAME -e '<' | LC_ALL=C sort -u)
    # The targets of the README's tree, as Make's or Ninja's help lists them.
    targets=$("$CMAKE_COMMAND" --build "$SWAP_DEMO_BUILD_DIR" --target help |
        sed -n 's/^\.\.\. \([^ ]*\).*/\1/p; s/^\([^ :/]*\): .*/\1/p')
    grep -qx clean <<<"$targets"
    while read -r target; do
        # dist, which configure makes only in a checkout of git, is the
        # release-tarball gate's to build.
        [ "$target" != dist ] || continue
        grep -qxF -- "$target" <<<"$targets" || missing+=("the build target $target")
    done < <(grep -oE -- '(^| )(-t|--target) [A-Za-z0-9_-]+' "$BATS_TEST_TMPDIR/spans" | awk '{ print $NF }' | LC_ALL=C sort -u)
    [ "${#missing[@]}" -eq 0 ] || {
        printf 'named in an inline command, but not in the tree: %s\n' "${missing[@]}"
        return 1
    }
}

@test "the README's table of options has each option that the build declares, with its default" {
    local top="$BATS_TEST_DIRNAME/.."
    # NAME DEFAULT for each option() and each cache string or path, "empty"
    # for an empty default, "placeholder" for another string.
    perl -0777 -ne '
        while (/\boption\(\s*(SWAP_DEMO_\w+)\s+"(?:[^"\\]|\\.)*"\s+(ON|OFF)\s*\)/g) { print "$1 $2\n" }
        while (/\bset\(\s*(SWAP_DEMO_\w+)\s+"([^"]*)"\s+CACHE\s+(?:STRING|PATH)\b/g) {
            print "$1 ", ($2 eq "" ? "empty" : "placeholder"), "\n";
        }' "$top/CMakeLists.txt" "$top"/cmake/*.cmake | LC_ALL=C sort >"$BATS_TEST_TMPDIR/declared"
    # The table's rows: names in backquotes, then the default.
    awk -F'|' '/^## Options/ { inside = 1; next } /^## / { inside = 0 } inside && /^\| `SWAP_DEMO_/ {
            default = $3; gsub(/[ `]/, "", default); if (default == "placeholders") default = "placeholder"
            n = split($2, names, ","); for (i = 1; i <= n; i++) { gsub(/[ `]/, "", names[i]); print names[i], default }
        }' "$top/README.md" | LC_ALL=C sort >"$BATS_TEST_TMPDIR/documented"
    cat "$BATS_TEST_TMPDIR/declared"
    [ "$(wc -l <"$BATS_TEST_TMPDIR/declared")" -ge 9 ]
    diff "$BATS_TEST_TMPDIR/declared" "$BATS_TEST_TMPDIR/documented"
}

@test "Debian's Build-Depends have every package that building and testing what it builds need, the tests' under <!nocheck>, and no other" {
    local packages="$BATS_TEST_DIRNAME/packages" control="$SWAP_DEMO_DEBIAN_DIR/control"
    # A buildd installs build-essential (g++, make, dpkg-dev) itself;
    # debhelper depends on man-db, which depends on groff-base, and on file.
    # The distribution build does not link with lld; only upstream's suites,
    # which Debian's build leaves out, need it.
    local -A implied=([g++]=1 [make]=1 [dpkg-dev]=1 [man-db]=1 [groff-base]=1 [file]=1) upstreamOnly=([lld]=1)
    sed -n '/^Build-Depends:/,/^[A-Z]/p' "$control" | sed '$d; s/^Build-Depends://' | tr ',' '\n' |
        sed 's/^ *//; s/ *$//; /^$/d' >"$BATS_TEST_TMPDIR/build-depends"
    cat "$BATS_TEST_TMPDIR/build-depends"
    local kind package wrong=0
    : >"$BATS_TEST_TMPDIR/wanted"
    while read -r kind _ package _; do
        [ -z "${implied[$package]:-}" ] && [ -z "${upstreamOnly[$package]:-}" ] || continue
        case $kind in
        build) grep -qxE "$package( \(.*\))?" "$BATS_TEST_TMPDIR/build-depends" ;;
        test | dynamic) grep -qxF "$package <!nocheck>" "$BATS_TEST_TMPDIR/build-depends" ;;
        *) continue ;;
        esac || {
            echo "not in Build-Depends as $kind: $package"
            wrong=1
        }
        echo "$package" >>"$BATS_TEST_TMPDIR/wanted"
    done < <(grep -v '^#' "$packages")
    # And nothing that those rows do not ask for, but debhelper itself.
    while read -r package _; do
        [ "$package" = debhelper-compat ] || grep -qxF "$package" "$BATS_TEST_TMPDIR/wanted" || {
            echo "in Build-Depends, but needed by nothing that Debian's build runs: $package"
            wrong=1
        }
    done <"$BATS_TEST_TMPDIR/build-depends"
    ((wrong == 0))
}

# joined FILE: the file's lines joined by single spaces, so that a phrase
# matches wherever the text wraps.
joined() {
    tr -s ' \n' '  ' <"$1"
}

on_a_full_device() { "$SWAP_DEMO" >/dev/full; }

@test "the facts a reader acts on hold: exit statuses, the message, the goals" {
    local top="$BATS_TEST_DIRNAME/.." failure message manMessage case file text
    # What the program does on a full device, and what the start-up gate asks.
    run --separate-stderr on_a_full_device
    failure=$status message=$stderr
    echo "on /dev/full: status $failure, $message"
    [ "$failure" -ne 0 ]
    manMessage=${message//-/\\-}
    eval "$(grep -m 1 -E '^callgrindLimit=' "$top/bench/startup-cost.sh")"
    # file | what it must say, with the value in it
    for case in \
        "README.md|exits with status $failure." \
        "doc/swap-demo.1.in|.EX $manMessage .EE" \
        "bench/README.md|more than $callgrindLimit times the least C program's instructions" \
        "bench/README.md|more than the goal of $faultGoal page faults in the least of 50 runs" \
        "bench/README.md|the goal of a wall clock of at most $wallGoal times the least C program"; do
        IFS='|' read -r file text <<<"$case"
        joined "$top/$file" | grep -qF -- "$text" || {
            echo "$file does not say: $text"
            return 1
        }
    done
    # The man page's EXIT STATUS lists the statuses of a run and of a failure, and no other.
    sed -n '/^\.SH EXIT STATUS/,/^\.SH /{/^\.B [0-9]/s/^\.B //p;}' "$top/doc/swap-demo.1.in" >"$BATS_TEST_TMPDIR/listed"
    printf '%s\n' 0 "$failure" | diff - "$BATS_TEST_TMPDIR/listed"
}

@test "the man page's address-space limits are those recorded for each toolchain, range by range" {
    local top="$BATS_TEST_DIRNAME/.." page figures key linkage n
    local first last outcome message
    # The page of limits that each kind of build shows.
    local -A pages=([STATIC]=$top/doc/limits-static-pie.roff [DYNAMIC]=$top/doc/limits-dynamic.roff)
    for figures in "$top"/cmake/startup-order/*.figures; do
        key=$(figures_key "$figures")
        for linkage in STATIC DYNAMIC; do
            page=${pages[$linkage]}
            n=0
            while read -r first last outcome; do
                n=$((n + 1))
                grep -qE "@SWAP_DEMO_${key}_${linkage}_${n}_(FIRST|LAST)@" "$page" || {
                    echo "the man page names neither end of range $n of $figures: $first to $last KiB, $outcome"
                    return 1
                }
                # A message is shown as recorded, up to the 80 bytes recorded.
                if [[ $outcome == "exits with status "*": "* ]]; then
                    message=${outcome#exits with status *: }
                    joined "$page" | grep -qF -- "${message//-/\\-}" || {
                        echo "the man page does not show the message of range $n of $figures: $message"
                        return 1
                    }
                fi
            done < <(sed -n "s/^${linkage,,}=//p" "$figures")
            ((n > 0))
            if grep -qE "@SWAP_DEMO_${key}_${linkage}_$((n + 1))_(FIRST|LAST)@" "$page"; then
                echo "the man page names range $((n + 1)) of $figures, which has $n"
                return 1
            fi
        done
    done
}

@test "HACKING's hardening is the release profile's manifest on this toolchain, and HACKING names each property of it" {
    local top="$BATS_TEST_DIRNAME/.." tree="$BATS_TEST_TMPDIR/release" cxx machine gnu property
    # The Build profiles section, and its Hardening bullet: a property is
    # named in backquotes, as the manifest names it.
    awk '/^## / { inside = /^## Build profiles$/; next } inside' "$top/HACKING.md" >"$BATS_TEST_TMPDIR/section"
    awk '/^- / { inside = /^- Hardening/ } inside' "$BATS_TEST_TMPDIR/section" >"$BATS_TEST_TMPDIR/hardening"
    # shellcheck disable=SC2016 # backquotes, not an expansion
    property_names() { grep -oE '`[a-z][a-z0-9-]*`' "$1" | tr -d '`' | LC_ALL=C sort -u; }
    local -a named claimed manifested missing=() unnamed=()
    mapfile -t named < <(property_names "$BATS_TEST_TMPDIR/section")
    mapfile -t claimed < <(property_names "$BATS_TEST_TMPDIR/hardening")
    [ "${#claimed[@]}" -gt 0 ] || {
        echo "HACKING.md's Build profiles have no Hardening bullet that names properties"
        return 1
    }
    # A release tree of the README's compiler, of the README's build type whatever the environment says.
    cxx=$(command -v c++)
    "$CMAKE_COMMAND" -S "$top" -B "$tree" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$tree.log"
    grep -Fx profile=release "$tree/swap-demo.manifest"
    read -ra manifested <<<"$(sed -n 's/^properties=//p' "$tree/swap-demo.manifest")"
    echo "manifest: ${manifested[*]}; HACKING's hardening: ${claimed[*]}"
    # What HACKING says of some toolchains only.
    machine=$("$cxx" -dumpmachine)
    gnu=$(printf '__clang__ __GNUC__\n' | "$cxx" -E -P -x c++ - | sed -n 's/^__clang__ \([0-9][0-9]*\)$/\1/p')
    for property in "${claimed[@]}"; do
        case $property in
        cf-protection) [[ $machine == x86_64-* ]] || continue ;;
        fortify-3) [ -z "$gnu" ] || [ "$gnu" -ge 12 ] || continue ;;
        fortify-2) [ -n "$gnu" ] && [ "$gnu" -lt 12 ] || continue ;;
        esac
        [[ " ${manifested[*]} " == *" $property "* ]] || missing+=("$property")
    done
    for property in "${manifested[@]}"; do
        [[ " ${named[*]} " == *" $property "* ]] || unnamed+=("$property")
    done
    [ "${#missing[@]}" -eq 0 ] || {
        echo "HACKING.md's hardening names what the release profile's manifest (cmake/profiles.cmake) lacks with $cxx ($machine): ${missing[*]}"
        return 1
    }
    [ "${#unnamed[@]}" -eq 0 ] || {
        echo "the release profile's manifest (cmake/profiles.cmake) has properties that HACKING.md's Build profiles do not name: ${unnamed[*]}"
        return 1
    }
}

@test "the least g++ and clang++ are CMakeLists.txt's leastVersion_, as the README, the presets, HACKING's workflows and tests/packages have them" {
    local top="$BATS_TEST_DIRNAME/.." said saidGnu saidClang workflow compiler kind version row
    local -A least=()
    least[g++]=$(sed -n 's/^set(leastVersion_GNU \([0-9][0-9]*\))$/\1/p' "$top/CMakeLists.txt")
    least[clang++]=$(sed -n 's/^set(leastVersion_Clang \([0-9][0-9]*\))$/\1/p' "$top/CMakeLists.txt")
    local -A variable=([g++]=leastVersion_GNU [clang++]=leastVersion_Clang)
    echo "CMakeLists.txt: g++ ${least[g++]}, clang++ ${least[clang++]}"
    [ -n "${least[g++]}" ]
    [ -n "${least[clang++]}" ]
    local wrong=()
    said=$(joined "$top/README.md" | grep -oE 'g\+\+ [0-9]+ or newer \(or clang\+\+ [0-9]+ or newer\)') || {
        echo "README.md's prerequisites do not say 'g++ N or newer (or clang++ N or newer)'"
        return 1
    }
    read -r _ saidGnu _ _ _ _ saidClang _ <<<"$said"
    [ "$saidGnu" = "${least[g++]}" ] ||
        wrong+=("README.md's prerequisites say g++ $saidGnu or newer, CMakeLists.txt's leastVersion_GNU ${least[g++]}")
    [ "$saidClang" = "${least[clang++]}" ] ||
        wrong+=("README.md's prerequisites say clang++ $saidClang or newer, CMakeLists.txt's leastVersion_Clang ${least[clang++]}")
    # HACKING's workflow table: a row for each workflow preset, and its oldest the least.
    awk '/^\| workflow \| what it is \|$/ { inside = 1; next } inside && !/^\|/ { exit } inside' "$top/HACKING.md" \
        >"$BATS_TEST_TMPDIR/table"
    # shellcheck disable=SC2016 # backquotes, not an expansion
    sed -n 's/^| `\([^`]*\)` |.*/\1/p' "$BATS_TEST_TMPDIR/table" | LC_ALL=C sort >"$BATS_TEST_TMPDIR/rows"
    "$CMAKE_COMMAND" -P "$top/.ci/presets.cmake" >"$BATS_TEST_TMPDIR/workflows" 2>&1
    cut -d' ' -f1 "$BATS_TEST_TMPDIR/workflows" | LC_ALL=C sort >"$BATS_TEST_TMPDIR/presets"
    [ -s "$BATS_TEST_TMPDIR/presets" ]
    for row in $(comm -13 "$BATS_TEST_TMPDIR/rows" "$BATS_TEST_TMPDIR/presets"); do
        wrong+=("HACKING.md's workflow table has no row for CMakePresets.json's workflow $row")
    done
    for row in $(comm -23 "$BATS_TEST_TMPDIR/rows" "$BATS_TEST_TMPDIR/presets"); do
        wrong+=("HACKING.md's workflow table has a row for $row, which CMakePresets.json has no workflow of")
    done
    while read -r compiler version; do
        [ "$version" = "${least[$compiler]}" ] ||
            wrong+=("HACKING.md's workflow table calls $compiler $version the oldest supported, CMakeLists.txt's ${variable[$compiler]} ${least[$compiler]}")
    done < <(grep -oE '(g|clang)\+\+ [0-9]+, the oldest supported' "$BATS_TEST_TMPDIR/table" | sed 's/,.*//')
    # Each workflow's compiler is one that configure accepts, and one that tests/packages installs for its gate.
    while read -r workflow compiler; do
        [ -n "$compiler" ] || continue
        if [[ $compiler =~ ^((g|clang)\+\+)-([0-9]+)$ ]]; then
            kind=${BASH_REMATCH[1]} version=${BASH_REMATCH[3]}
            [ "$version" -ge "${least[$kind]}" ] ||
                wrong+=("CMakePresets.json's workflow $workflow builds with $compiler, older than CMakeLists.txt's ${variable[$kind]} ${least[$kind]}")
        fi
        awk -v tool="$compiler" -v gate="workflow-$workflow" '
            $2 == tool && $1 == "build" { found = 1 }
            $2 == tool && $1 == "ci" {
                n = split($4, patterns, ",")
                for (i = 1; i <= n; i++) {
                    pattern = patterns[i]; gsub(/[.+]/, "\\\\&", pattern); gsub(/\*/, ".*", pattern)
                    if (gate ~ "^" pattern "$") found = 1
                }
            }
            END { exit !found }' "$BATS_TEST_DIRNAME/packages" ||
            wrong+=("CMakePresets.json's workflow $workflow builds with $compiler, which no row of tests/packages installs for workflow-$workflow")
    done <"$BATS_TEST_TMPDIR/workflows"
    [ "${#wrong[@]}" -eq 0 ] || {
        printf '%s\n' "${wrong[@]}"
        return 1
    }
}
