#!/usr/bin/env bats
# Each property check of tests/properties.bash fails on a program that lacks
# just that property and passes on one that has it: main.cpp compiled and
# linked with the build's compiler, with and without the one flag. A
# property of cmake/profiles.cmake without a check, or a check without such
# a control, fails.

load helpers
load properties

# property | compile flags | link flags, of a program that has it | compile
# flags | link flags, of one that lacks it. ORDER is the build's start-up order.
controls=(
    'static-pie||-static-pie||-pie'
    'static-pie||-static-pie||-pie -static-libstdc++ -static-libgcc'
    'static-runtime||-pie -static-libstdc++ -static-libgcc||-pie'
    'static-runtime||-pie -static-libstdc++ -static-libgcc||-static-pie'
    'dynamic||-pie||-pie -static-libstdc++ -static-libgcc'
    'relro||-pie -Wl,-z,relro||-pie -Wl,-z,norelro'
    'now||-pie -Wl,-z,now||-pie -Wl,-z,lazy'
    'noexecstack||-pie -Wl,-z,noexecstack||-pie -Wl,-z,execstack'
    'stack-protector-strong|-fstack-protector-strong|-pie|-fstack-protector|-pie'
    'stack-protector-strong|-fstack-protector-strong|-pie|-fno-stack-protector|-pie'
    'stack-clash-protection|-fstack-clash-protection|-pie||-pie'
    'stack-clash-protection|-fstack-clash-protection|-pie|-fstack-clash-protection -fno-stack-clash-protection|-pie'
    'glibcxx-assertions|-D_GLIBCXX_ASSERTIONS|-pie||-pie'
    'glibcxx-assertions|-D_GLIBCXX_ASSERTIONS|-pie|-D_GLIBCXX_ASSERTIONS -U_GLIBCXX_ASSERTIONS|-pie'
    'fortify-2|-D_FORTIFY_SOURCE=2|-pie|-D_FORTIFY_SOURCE=3|-pie'
    'fortify-2|-D_FORTIFY_SOURCE=2|-pie|-D_FORTIFY_SOURCE=2 -U_FORTIFY_SOURCE|-pie'
    'fortify-2|-D_FORTIFY_SOURCE=2|-pie|-D_FORTIFY_SOURCE=2 -O0|-pie'
    'fortify-3|-D_FORTIFY_SOURCE=3|-pie|-D_FORTIFY_SOURCE=2|-pie'
    'fortify-3|-D_FORTIFY_SOURCE=3|-pie|-D_FORTIFY_SOURCE=3 -O0|-pie'
    'cf-protection|-fcf-protection=full|-pie|-fcf-protection=none|-pie'
    'cf-protection|-fcf-protection=full|-pie|-fcf-protection=return|-pie'
    'separate-code||-pie -Wl,-z,separate-code||-pie -Wl,-z,noseparate-code'
    'separate-code||-static-pie -fuse-ld=lld -Wl,-z,separate-code||-static-pie -fuse-ld=lld'
    'packed-relocs||-pie -Wl,-z,pack-relative-relocs||-pie'
    'packed-relocs||-static-pie -fuse-ld=lld -Wl,--pack-dyn-relocs=relr||-static-pie -fuse-ld=lld'
    'startup-order|-ffunction-sections|-static-pie -fuse-ld=lld -Wl,--symbol-ordering-file=ORDER -Wl,--no-warn-symbol-ordering|-ffunction-sections|-static-pie -fuse-ld=lld'
)

# object COMPILE-FLAGS: main.cpp compiled with them, once for each set of
# flags; sets the directory and the command that the checks read.
object() {
    directory=$BATS_TEST_TMPDIR/objects/$(md5sum <<<"$1" | cut -c1-16)
    command="$(printf '%q' "$cxx") -std=c++17 -O2 -fPIE $1 -o main.o -c $(printf '%q' "$BATS_TEST_DIRNAME/../main.cpp")"
    mkdir -p "$directory"
    if [ ! -f "$directory/main.o" ]; then
        (cd "$directory" && eval "$command")
    fi
}

# program NAME COMPILE-FLAGS LINK-FLAGS: main.cpp built so, in a directory of
# its own; sets what the checks read.
program() {
    local dir=$BATS_TEST_TMPDIR/$1 link
    object "$2"
    read -ra link <<<"${3//ORDER/$(manifest startup-order)}"
    mkdir -p "$dir"
    SWAP_DEMO_OBJECT=$directory/main.o binary=$dir/swap-demo dynamic=$dir/dynamic segments=$dir/segments
    "$cxx" "${link[@]}" "$SWAP_DEMO_OBJECT" -o "$binary"
    readelf -dW "$binary" >"$dynamic"
    readelf -lW "$binary" >"$segments"
}

@test "each property check fails on a program without that property, and passes on one with it" {
    local row i=0 property hasCompile hasLink lacksCompile lacksLink
    cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$SWAP_DEMO_BUILD_DIR/CMakeCache.txt")
    [ -x "$cxx" ]
    # The objects first, side by side; program() compiles any that failed
    # here again, saying why.
    local -A compiled=()
    local flags
    for row in "${controls[@]}"; do
        IFS='|' read -r property hasCompile hasLink lacksCompile lacksLink <<<"$row"
        for flags in "$hasCompile" "$lacksCompile"; do
            if [ -z "${compiled[x$flags]:-}" ]; then
                compiled[x$flags]=yes
                (object "$flags" >/dev/null 2>&1) &
            fi
        done
    done
    wait
    for row in "${controls[@]}"; do
        IFS='|' read -r property hasCompile hasLink lacksCompile lacksLink <<<"$row"
        i=$((i + 1))
        # What only some toolchains have: x86-64's CET, a recorded order.
        if { [ "$property" = cf-protection ] && [[ $("$cxx" -dumpmachine) != x86_64-* ]]; } ||
            { [ "$property" = startup-order ] && [ -z "$(manifest startup-order)" ]; }; then
            echo "not tried here: $row"
            continue
        fi
        program "has-$i" "$hasCompile" "$hasLink"
        run "check_$property"
        [ "$status" -eq 0 ] || {
            printf '%s\n' "$output" "check_$property fails on a program with $property: $hasCompile | $hasLink"
            return 1
        }
        program "lacks-$i" "$lacksCompile" "$lacksLink"
        run "check_$property"
        [ "$status" -ne 0 ] || {
            printf '%s\n' "$output" "check_$property passes on a program without $property: $lacksCompile | $lacksLink"
            return 1
        }
    done
}

@test "every property that cmake/profiles.cmake names has a check, and every check a negative control" {
    local property named missing=() unchecked=()
    # The words of each PROPERTIES list, but those that a variable makes
    # (the linkage, the fortify level), whose checks the rows above name.
    named=$(grep -v '^ *#' "$BATS_TEST_DIRNAME/../cmake/profiles.cmake" | grep -oE 'PROPERTIES [^)]*' | cut -d' ' -f2- | tr ' ' '\n' |
        grep -vF '$' | LC_ALL=C sort -u)
    [ -n "$named" ]
    for property in $named; do
        declare -F "check_$property" >/dev/null || unchecked+=("$property")
    done
    for property in $(declare -F | sed -n 's/^declare -f check_//p'); do
        [[ " ${controls[*]%%|*} " == *" $property "* ]] || missing+=("$property")
    done
    [ "${#unchecked[@]}" -eq 0 ] || {
        echo "no check for: ${unchecked[*]}: add check_PROPERTY to tests/properties.bash"
        return 1
    }
    [ "${#missing[@]}" -eq 0 ] || {
        echo "no negative control for: ${missing[*]}: add a row to controls in tests/property-controls.bats"
        return 1
    }
}
