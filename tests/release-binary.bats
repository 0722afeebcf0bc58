#!/usr/bin/env bats
# The built program is hardened, and linked as configure reported.

load helpers

@test "it is a position-independent executable" {
    readelf -hW "$binary" | grep -E '^ *Type: +DYN '
    readelf -dW "$binary" | grep -E 'FLAGS_1.*PIE'
}

@test "its relocations are read-only after start-up (full RELRO)" {
    readelf -lW "$binary" | grep -E '^ *GNU_RELRO '
    readelf -dW "$binary" | grep -E '\(FLAGS\).*BIND_NOW'
}

@test "its stack is not executable" {
    readelf -lW "$binary" | grep -E '^ *GNU_STACK .* RW  '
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
