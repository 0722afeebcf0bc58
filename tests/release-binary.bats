#!/usr/bin/env bats
# The built program has what any build must have, and every property of the
# manifest that configure wrote for its profile (cmake/profiles.cmake).

load helpers

# manifest KEY: that line of the tree's manifest.
manifest() {
    sed -n "s/^$1=//p" "$SWAP_DEMO_MANIFEST"
}

# The directory and the command that compiled main.cpp into the program's
# object, a line each, from the build's compile_commands.json (CMake writes
# one key a line, and escapes only quotes and backslashes in these paths).
object_command() {
    local directory command object
    while IFS=$'\t' read -r directory command; do
        object=$(sed -E 's/.* -o ([^ ]+) .*/\1/' <<<"$command")
        if [ "$(realpath -m "$directory/$object")" = "$(realpath -m "$SWAP_DEMO_OBJECT")" ]; then
            printf '%s\n%s\n' "$directory" "$command"
        fi
    done < <(awk '
        function value(line) {
            sub(/^[^:]*: "/, "", line); sub(/",?$/, "", line)
            gsub(/\\"/, "\"", line); gsub(/\\\\/, "\\", line)
            return line
        }
        /^ *"directory": / { directory = value($0) }
        /^ *"command": / { print directory "\t" value($0) }' "$SWAP_DEMO_BUILD_DIR/compile_commands.json")
}

# compile_strong DIRECTORY COMMAND OUTPUT: compiles main.cpp as COMMAND did
# in DIRECTORY, but with the stack protector at -strong, into OUTPUT.
compile_strong() {
    local directory=$1 command=$2 output=$3 argument skip=""
    cd "$directory" || return
    eval "set -- $command"
    local kept=()
    for argument; do
        if [ -n "$skip" ]; then
            skip=""
            continue
        fi
        case $argument in
        -o | -MT | -MF) skip=yes ;;
        -MD | -fstack-protector* | -fno-stack-protector) ;;
        *) kept+=("$argument") ;;
        esac
    done
    "${kept[@]}" -fstack-protector-strong -o "$output"
}

# The calls to __stack_chk_fail that an object's functions make.
stack_checks() {
    readelf -rW "$1" | grep -c -w __stack_chk_fail
}

@test "it is a position-independent executable with a stack that is not executable and no text relocations" {
    readelf -hW "$binary" | grep -E '^ *Type: +DYN '
    readelf -dW "$binary" | grep -E 'FLAGS_1.*PIE'
    readelf -lW "$binary" | grep -E '^ *GNU_STACK .* RW  '
    run ! grep -E 'TEXTREL' <(readelf -dW "$binary")
}

# Code is kept apart from read-only data: the segment that holds the ELF
# header is not executable, nor is anything outside the one executable
# segment, and no 4 KiB page of the file holds both code and other bytes, as
# it would if the code segment began where the read-only data ends.
code_apart() {
    readelf -lW "$binary" | tee "$BATS_TEST_TMPDIR/segments"
    grep -E '^ *LOAD +0x0+ ' "$BATS_TEST_TMPDIR/segments" | grep -E ' R +0x'
    [ "$(grep -cE '^ *LOAD .* R E ' "$BATS_TEST_TMPDIR/segments")" -eq 1 ]
    awk -f "$BATS_TEST_DIRNAME/shared-pages.awk" "$BATS_TEST_TMPDIR/segments"
}

@test "code is kept apart from read-only data, in every build" {
    code_apart
}

# check_PROPERTY: the program shows PROPERTY, a word of a manifest. Each
# linkage is one too: what the program needs at run time.
check_static-pie() {
    run ! grep NEEDED "$dynamic"
    run ! grep INTERP "$segments"
}
check_static-runtime() {
    grep INTERP "$segments"
    run ! grep -E 'NEEDED.*(libstdc\+\+|libgcc_s)' "$dynamic"
}
check_dynamic() {
    grep -E 'NEEDED.*libstdc\+\+' "$dynamic"
}
check_relro() {
    grep -E '^ *GNU_RELRO ' "$segments"
}
check_now() {
    grep -E '\(FLAGS\).*BIND_NOW' "$dynamic"
}
check_noexecstack() {
    grep -E '^ *GNU_STACK .* RW  ' "$segments"
}
# The static program always holds glibc's __stack_chk_fail: main.cpp's own
# object shows whether its functions were protected, each function that
# -strong protects.
check_stack-protector-strong() {
    (compile_strong "$directory" "$command" "$BATS_TEST_TMPDIR/strong.o")
    echo "calls to __stack_chk_fail: $(stack_checks "$SWAP_DEMO_OBJECT"), at -strong $(stack_checks "$BATS_TEST_TMPDIR/strong.o")"
    [ "$(stack_checks "$BATS_TEST_TMPDIR/strong.o")" -gt 0 ]
    [ "$(stack_checks "$SWAP_DEMO_OBJECT")" -eq "$(stack_checks "$BATS_TEST_TMPDIR/strong.o")" ]
}
# main.cpp has no frame large enough for stack-clash probes, nor a call that
# fortification replaces: the command that compiled it shows them.
check_stack-clash-protection() {
    [[ " $command " == *" -fstack-clash-protection "* ]]
}
fortified_at() {
    [ "$(grep -oE -- '-[DU] ?_FORTIFY_SOURCE(=[0-9]+)?' <<<"$command" | tail -n 1)" = "-D_FORTIFY_SOURCE=$1" ]
    grep -qE -- ' -O[1-3s]( |$)' <<<"$command"
}
check_fortify-2() {
    fortified_at 2
}
check_fortify-3() {
    fortified_at 3
}
# The object has the CET marker; the link keeps it only where every object of
# the C runtime has it too.
check_cf-protection() {
    readelf -nW "$SWAP_DEMO_OBJECT" | grep -E 'x86 feature: IBT, SHSTK'
}
check_separate-code() {
    code_apart
}
check_packed-relocs() {
    grep -E '\(RELR\)' "$dynamic"
}
# The first 40 functions of the start-up order that are in the program lie
# within four times their summed size of each other; without the order those
# of the static program are spread over a megabyte.
check_startup-order() {
    nm -S --defined-only "$binary" | perl "$BATS_TEST_DIRNAME/startup-span.pl" "$(manifest startup-order)"
}

@test "the program shows every property of its manifest" {
    cat "$SWAP_DEMO_MANIFEST"
    dynamic="$BATS_TEST_TMPDIR/dynamic" segments="$BATS_TEST_TMPDIR/segments"
    readelf -dW "$binary" >"$dynamic"
    readelf -lW "$binary" >"$segments"
    { read -r directory && read -r command; } < <(object_command)
    [ -n "$command" ]
    echo "compiled in $directory: $command"
    local properties property
    read -ra properties <<<"$(manifest properties)"
    [ "${#properties[@]}" -gt 0 ]
    # The linkage is in every manifest, and it is the one the tests were told.
    [[ " ${properties[*]} " == *" $SWAP_DEMO_LINKAGE "* ]]
    for property in "${properties[@]}"; do
        echo "property $property:"
        declare -F "check_$property" >/dev/null || {
            echo "no check for $property: add check_$property to tests/release-binary.bats"
            return 1
        }
        "check_$property"
    done
}

@test "a start-up order is of the program's own processor, and only where the manifest has the property" {
    local order machine
    order=$(manifest startup-order)
    if [[ " $(manifest properties) " != *" startup-order "* ]]; then
        [ -z "$order" ]
        return
    fi
    machine=$(readelf -hW "$binary" | sed -n 's/^ *Machine: *//p')
    echo "order: $order; machine: $machine"
    case $machine in
    *X86-64) [[ $(basename "$order") == x86_64-* ]] ;;
    AArch64) [[ $(basename "$order") == aarch64-* ]] ;;
    *)
        echo "no processor known for $machine"
        return 1
        ;;
    esac
}

@test "relative relocations are packed only where the manifest says so" {
    if [[ " $(manifest properties) " != *" packed-relocs "* ]]; then
        run ! grep -E '\(RELR\)' <(readelf -dW "$binary")
    fi
}
