#!/usr/bin/env bats
# The built program has what any build must have, the hardening that
# configure chose, and the linkage that configure reported.

load helpers

# True when configure chose to add the property named.
chosen() {
    [[ " $SWAP_DEMO_HARDENED " == *" $1 "* ]]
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
    if [ "$SWAP_DEMO_PACKED_RELOCS" = TRUE ]; then
        readelf -dW "$binary" | grep -E '\(RELR\)'
    else
        run ! grep -E '\(RELR\)' <(readelf -dW "$binary")
    fi
}

# The first 40 functions of the start-up order that are in the program lie
# within four times their summed size of each other when the order was used;
# without it those of the static program are spread over a megabyte.
@test "the start-up path is laid out together when configure used the order" {
    if [ "$SWAP_DEMO_ORDERED" != TRUE ]; then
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
    # The static program always holds glibc's __stack_chk_fail: main.cpp's
    # own object shows whether its functions were protected.
    if chosen stack-protector-strong; then
        grep -w __stack_chk_fail <(readelf -sW "$SWAP_DEMO_OBJECT")
    fi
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
