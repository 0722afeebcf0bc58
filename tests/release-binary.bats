#!/usr/bin/env bats
# The built program has what any build must have, the hardening that
# configure chose, and the linkage that configure reported.

# shellcheck disable=SC2154 # $out, $err, $trace, $expected and $binary come from setup in helpers.bash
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
