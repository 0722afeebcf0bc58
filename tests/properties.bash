# The checks of the manifest's properties, check_PROPERTY, shared by
# release-binary.bats, which runs them on the program built, and
# property-controls.bats, which runs them on programs with and without each.
# A check reads the program's readelf -dW in $dynamic and -lW in $segments,
# the program in $binary, and its object in $SWAP_DEMO_OBJECT, compiled by
# $command in $directory. Each says its verdict by its status, line by line
# (|| return 1), so that it fails where bats' run turns errexit off too.

# manifest KEY: that line of the tree's manifest.
manifest() {
    sed -n "s/^$1=//p" "$SWAP_DEMO_MANIFEST"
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

# Code is kept apart from read-only data: the segment that holds the ELF
# header is not executable, nor is anything outside the one executable
# segment, and no 4 KiB page of the file holds both code and other bytes, as
# it would if the code segment began where the read-only data ends.
code_apart() {
    local segments=$BATS_TEST_TMPDIR/code-apart
    readelf -lW "$binary" >"$segments" || return 1
    cat "$segments"
    grep -E '^ *LOAD +0x0+ ' "$segments" | grep -E ' R +0x' || return 1
    [ "$(grep -cE '^ *LOAD .* R E ' "$segments")" -eq 1 ] || return 1
    awk -f "$BATS_TEST_DIRNAME/shared-pages.awk" "$segments" || return 1
}

# last_of PATTERN: the last word of $command that PATTERN (grep -E) matches.
last_of() {
    tr ' ' '\n' <<<"$command" | grep -E -- "^($1)\$" | tail -n 1
}

# check_PROPERTY: the program shows PROPERTY, a word of a manifest. Each
# linkage is one too: what the program needs at run time.
check_static-pie() {
    ! grep NEEDED "$dynamic" || return 1
    ! grep INTERP "$segments" || return 1
}
check_static-runtime() {
    grep INTERP "$segments" || return 1
    ! grep -E 'NEEDED.*(libstdc\+\+|libgcc_s)' "$dynamic" || return 1
}
check_dynamic() {
    grep -E 'NEEDED.*libstdc\+\+' "$dynamic" || return 1
}
check_relro() {
    grep -E '^ *GNU_RELRO ' "$segments" || return 1
}
check_now() {
    grep -E '\(FLAGS\).*BIND_NOW' "$dynamic" || return 1
}
check_noexecstack() {
    grep -E '^ *GNU_STACK .* RW  ' "$segments" || return 1
}
# The static program always holds glibc's __stack_chk_fail: main.cpp's own
# object shows whether its functions were protected, each function that
# -strong protects.
check_stack-protector-strong() {
    (compile_strong "$directory" "$command" "$BATS_TEST_TMPDIR/strong.o") || return 1
    echo "calls to __stack_chk_fail: $(stack_checks "$SWAP_DEMO_OBJECT"), at -strong $(stack_checks "$BATS_TEST_TMPDIR/strong.o")"
    [ "$(stack_checks "$BATS_TEST_TMPDIR/strong.o")" -gt 0 ] || return 1
    [ "$(stack_checks "$SWAP_DEMO_OBJECT")" -eq "$(stack_checks "$BATS_TEST_TMPDIR/strong.o")" ] || return 1
}
# main.cpp has no frame large enough for stack-clash probes, nor a call that
# fortification replaces, nor a libstdc++ assertion left once optimized: the
# command that compiled it shows them, its last word of each kind being the
# one that counts.
check_stack-clash-protection() {
    [ "$(last_of '-f(no-)?stack-clash-protection')" = -fstack-clash-protection ] || return 1
}
check_glibcxx-assertions() {
    [ "$(grep -oE -- '-[DU] ?_GLIBCXX_ASSERTIONS\b' <<<"$command" | tail -n 1)" = -D_GLIBCXX_ASSERTIONS ] || return 1
}
fortified_at() {
    [ "$(grep -oE -- '-[DU] ?_FORTIFY_SOURCE(=[0-9]+)?' <<<"$command" | tail -n 1)" = "-D_FORTIFY_SOURCE=$1" ] || return 1
    [[ $(last_of '-O[^ ]*') == -O[1-3s] ]] || return 1
}
check_fortify-2() {
    fortified_at 2 || return 1
}
check_fortify-3() {
    fortified_at 3 || return 1
}
# The object has the CET marker; the link keeps it only where every object of
# the C runtime has it too.
check_cf-protection() {
    readelf -nW "$SWAP_DEMO_OBJECT" | grep -E 'x86 feature: IBT, SHSTK' || return 1
}
check_separate-code() {
    code_apart || return 1
}
check_packed-relocs() {
    grep -E '\(RELR\)' "$dynamic" || return 1
}
# The first 40 functions of the start-up order that are in the program lie
# within four times their summed size of each other; without the order those
# of the static program are spread over a megabyte.
check_startup-order() {
    nm -S --defined-only "$binary" | perl "$BATS_TEST_DIRNAME/startup-span.pl" "$(manifest startup-order)" || return 1
}
