#!/usr/bin/env bats
# The built program is hardened, and a static build needs no C++ runtime where it runs.

load helpers

@test "it is a position-independent executable" {
    readelf -hW "$SWAP_DEMO" | grep -E '^ *Type: +DYN '
    readelf -dW "$SWAP_DEMO" | grep -E 'FLAGS_1.*PIE'
}

@test "its relocations are read-only after start-up (full RELRO)" {
    readelf -lW "$SWAP_DEMO" | grep -E '^ *GNU_RELRO '
    readelf -dW "$SWAP_DEMO" | grep -E '\(FLAGS\).*BIND_NOW'
}

@test "its stack is not executable" {
    readelf -lW "$SWAP_DEMO" | grep -E '^ *GNU_STACK .* RW  '
}

@test "a static build needs neither libstdc++ nor libgcc_s" {
    [ "$SWAP_DEMO_LINKAGE" != dynamic ] || skip "linked dynamically on purpose"
    readelf -dW "$SWAP_DEMO" >"$out"
    refute grep -E 'NEEDED.*(libstdc\+\+|libgcc_s)' "$out"
    if [ "$SWAP_DEMO_LINKAGE" = static-pie ]; then
        refute grep NEEDED "$out"
        refute grep INTERP <(readelf -lW "$SWAP_DEMO")
    fi
}
