#!/usr/bin/env bats
# The built program has what any build must have, the hardening that
# configure chose, and the linkage that configure reported.

load helpers

# True when configure chose to add the property named, or when the caller
# pins it: CI names in SWAP_DEMO_PINNED what the reference toolchains' build
# must have, so that a weaker flag that configure claims as weaker still fails.
chosen() {
    [[ " $SWAP_DEMO_HARDENED ${SWAP_DEMO_PINNED:-} " == *" $1 "* ]]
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

@test "code is kept apart from read-only data: the segment that holds the ELF header is not executable" {
    readelf -lW "$binary" | tee "$BATS_TEST_TMPDIR/segments"
    grep -E '^ *LOAD +0x0+ ' "$BATS_TEST_TMPDIR/segments" | grep -E ' R +0x'
    # Nor is anything outside the one executable segment.
    [ "$(grep -cE '^ *LOAD .* R E ' "$BATS_TEST_TMPDIR/segments")" -eq 1 ]
    # And no 4 KiB page of the file holds both code and other bytes, as it
    # would if the code segment began where the read-only data ends.
    awk -f "$BATS_TEST_DIRNAME/shared-pages.awk" "$BATS_TEST_TMPDIR/segments"
}

@test "relative relocations are packed when configure found that they can be" {
    if [ "$SWAP_DEMO_PACKED_RELOCS" = TRUE ] || chosen packed-relocs; then
        readelf -dW "$binary" | grep -E '\(RELR\)'
    else
        run ! grep -E '\(RELR\)' <(readelf -dW "$binary")
    fi
}

# The first 40 functions of the start-up order that are in the program lie
# within four times their summed size of each other when the order was used;
# without it those of the static program are spread over a megabyte.
@test "the start-up path is laid out together when configure used the order" {
    if [ "$SWAP_DEMO_ORDERED" != TRUE ] && ! chosen startup-order; then
        [ "$SWAP_DEMO_ORDERED" = FALSE ]
        return
    fi
    nm -S --defined-only "$binary" | perl "$BATS_TEST_DIRNAME/startup-span.pl" "$SWAP_DEMO_STARTUP_ORDER"
}

@test "each hardening property that configure chose is in the program or its object" {
    echo "chosen: $SWAP_DEMO_HARDENED"
    local dynamic="$BATS_TEST_TMPDIR/dynamic" segments="$BATS_TEST_TMPDIR/segments"
    readelf -dW "$binary" >"$dynamic"
    readelf -lW "$binary" >"$segments"
    if chosen relro; then grep -E '^ *GNU_RELRO ' "$segments"; fi
    if chosen now; then grep -E '\(FLAGS\).*BIND_NOW' "$dynamic"; fi
    local directory command
    { read -r directory && read -r command; } < <(object_command)
    [ -n "$command" ]
    echo "compiled in $directory: $command"
    # The static program always holds glibc's __stack_chk_fail: main.cpp's
    # own object shows whether its functions were protected, each function
    # that -strong protects.
    if chosen stack-protector-strong; then
        (compile_strong "$directory" "$command" "$BATS_TEST_TMPDIR/strong.o")
        echo "calls to __stack_chk_fail: $(stack_checks "$SWAP_DEMO_OBJECT"), at -strong $(stack_checks "$BATS_TEST_TMPDIR/strong.o")"
        [ "$(stack_checks "$BATS_TEST_TMPDIR/strong.o")" -gt 0 ]
        [ "$(stack_checks "$SWAP_DEMO_OBJECT")" -eq "$(stack_checks "$BATS_TEST_TMPDIR/strong.o")" ]
    fi
    # main.cpp has no frame large enough for stack-clash probes, nor a call
    # that fortification replaces: the command that compiled it shows them.
    if chosen stack-clash-protection; then
        [[ " $command " == *" -fstack-clash-protection "* ]]
    fi
    for level in 2 3; do
        if chosen "fortify-$level"; then
            [ "$(grep -oE -- '-[DU] ?_FORTIFY_SOURCE(=[0-9]+)?' <<<"$command" | tail -n 1)" = "-D_FORTIFY_SOURCE=$level" ]
            grep -qE -- ' -O[1-3s]( |$)' <<<"$command"
        fi
    done
    if chosen cf-protection; then
        readelf -nW "$SWAP_DEMO_OBJECT" | grep -E 'x86 feature: IBT, SHSTK'
        # Kept or dropped at the link, as configure found with its probe.
        case $SWAP_DEMO_CET_MARKER in
        kept) readelf -nW "$binary" | grep -E 'x86 feature: IBT, SHSTK' ;;
        dropped) run ! grep -E 'IBT' <(readelf -nW "$binary") ;;
        *) echo "no CET finding from configure: '$SWAP_DEMO_CET_MARKER'" && return 1 ;;
        esac
    fi
}

@test "it needs the runtime that its linkage says, and no more" {
    local dynamic="$BATS_TEST_TMPDIR/dynamic" segments="$BATS_TEST_TMPDIR/segments"
    readelf -dW "$binary" >"$dynamic"
    readelf -lW "$binary" >"$segments"
    cat "$dynamic"
    case $SWAP_DEMO_LINKAGE in
    static-pie)
        run ! grep NEEDED "$dynamic"
        run ! grep INTERP "$segments"
        ;;
    static-runtime)
        grep INTERP "$segments"
        run ! grep -E 'NEEDED.*(libstdc\+\+|libgcc_s)' "$dynamic"
        ;;
    dynamic)
        grep -E 'NEEDED.*libstdc\+\+' "$dynamic"
        ;;
    *)
        echo "unknown linkage: '$SWAP_DEMO_LINKAGE'"
        return 1
        ;;
    esac
}
