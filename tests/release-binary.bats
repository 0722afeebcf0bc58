#!/usr/bin/env bats
# labels: ci upstream
# The README's program is hardened as the field's tools see it: hardening-check
# judges PIE, read-only relocations and immediate binding, readelf the rest;
# each check fails on main.cpp built and linked without that one flag.

load helpers

# hardened PROPERTIES PROGRAM: hardening-check's verdict on these properties
# alone (of pie, stackprotector, relro, bindnow).
hardened() {
    local option options=()
    # Those that this hardening-check knows: Debian 13's knows more.
    for option in pie stackprotector fortify relro bindnow cfprotection stackclash branchprotection; do
        [[ " $1 " == *" $option "* ]] || ! grep -q -- "--no$option" <(hardening-check --help) || options+=("--no$option")
    done
    hardening-check "${options[@]}" "$2"
}

# build_command: the words of the command that compiled main.cpp into the
# program's object, in $command, the directory it ran in, in $directory, and
# the object, in $built, from compile_commands.json (CMake writes one key a
# line, and escapes only quotes and backslashes in these paths).
build_command() {
    local line
    line=$(awk '
        function value(line) {
            sub(/^[^:]*: "/, "", line); sub(/",?$/, "", line)
            gsub(/\\"/, "\"", line); gsub(/\\\\/, "\\", line)
            return line
        }
        /^ *"directory": / { directory = value($0) }
        /^ *"command": / && /swap-demo\.dir\/main\.cpp\.o / { print directory "\t" value($0) }' \
        "$SWAP_DEMO_BUILD_DIR/compile_commands.json")
    [ -n "$line" ] || return 1
    directory=${line%%$'\t'*}
    eval "command=(${line#*$'\t'})"
    local i
    for i in "${!command[@]}"; do
        if [ "${command[i]}" = -o ]; then
            built=$directory/${command[i + 1]}
        fi
    done
}

# object NAME [FLAG...]: main.cpp compiled by the build's command with FLAGs
# added, into $BATS_FILE_TMPDIR/NAME.o; the dependency files and the output
# go elsewhere. Kept for the suite's other tests.
object() {
    local name=$BATS_FILE_TMPDIR/$1 word kept=() skip=""
    local new=$name.o.$BASHPID
    shift
    [ ! -f "$name.o" ] || return 0
    build_command || return 1
    for word in "${command[@]}"; do
        if [ -n "$skip" ]; then
            skip=""
        elif [[ $word == -o || $word == -M[TF] ]]; then
            skip=yes
        elif [ "$word" != -MD ]; then
            kept+=("$word")
        fi
    done
    (cd "$directory" && "${kept[@]}" "$@" -o "$new") && mv "$new" "$name.o"
}

# The calls to __stack_chk_fail that an object's functions make.
stack_checks() {
    readelf -rW "$1" | awk '/__stack_chk_fail/ { n++ } END { print n + 0 }'
}

# check_PROPERTY PROGRAM OBJECT: PROGRAM, linked from OBJECT, has PROPERTY.
# Each says its verdict by its status, line by line.
check_pie() { hardened pie "$1"; }
check_relro() { hardened relro "$1"; }
check_bindnow() { hardened bindnow "$1"; }
# A static PIE always holds glibc's own __stack_chk_fail, which hardening-check
# takes for protection, or for none where nothing imports it: the object shows
# whether main.cpp's functions are protected, as many as at -strong.
check_stack-protector() {
    local segments calls strong
    segments=$(readelf -lW "$1") || return 1
    if [[ $segments == *" INTERP "* ]]; then
        hardened stackprotector "$1" || return 1
    fi
    object strong -fstack-protector-strong || return 1
    calls=$(stack_checks "$2") || return 1
    strong=$(stack_checks "$BATS_FILE_TMPDIR/strong.o") || return 1
    echo "calls to __stack_chk_fail: $calls; at -strong: $strong"
    [ "$strong" -gt 0 ] && [ "$calls" -ge "$strong" ]
}
check_static-pie() {
    local segments dynamic
    segments=$(readelf -lW "$1") && dynamic=$(readelf -dW "$1") || return 1
    [[ $segments != *" INTERP "* && $dynamic != *"(NEEDED)"* ]]
}
check_dynamic() {
    readelf -dW "$1" | grep -E '\(NEEDED\) .*\[libstdc\+\+\.so'
}
check_noexecstack() {
    readelf -lW "$1" | grep -E '^ *GNU_STACK .* RW  '
}
check_relr() {
    readelf -dW "$1" | grep -E '\(RELR\) '
}
# Code is kept apart from read-only data: one executable segment, not the
# one with the ELF header, and no 4 KiB page of the file that it shares
# with another segment, which would be mapped executable with it.
check_separate-code() {
    local line offset size flags first last code=() others=() range page=4096
    while IFS= read -r line; do
        [[ $line =~ ^\ *LOAD\ +(0x[0-9a-f]+)\ +0x[0-9a-f]+\ +0x[0-9a-f]+\ +(0x[0-9a-f]+)\ +0x[0-9a-f]+\ +([RWE ]{3})\  ]] ||
            continue
        offset=$((BASH_REMATCH[1])) size=$((BASH_REMATCH[2])) flags=${BASH_REMATCH[3]}
        ((size > 0)) || continue
        range="$((offset / page)) $(((offset + size - 1) / page))"
        if [[ $flags == *E* ]]; then
            code+=("$range")
        else
            others+=("$range")
        fi
    done < <(readelf -lW "$1")
    echo "pages of code: ${code[*]}; of the rest: ${others[*]}"
    [ "${#code[@]}" -eq 1 ] || return 1
    read -r first last <<<"${code[0]}"
    ((first > 0)) || return 1
    for range in "${others[@]}"; do
        read -r offset size <<<"$range"
        ((size < first || offset > last)) || return 1
    done
}

# expect PROPERTY: the README's program has it.
expect() {
    build_command
    "check_$1" "$binary" "$built"
}

@test "hardening-check finds a position-independent executable with read-only relocations and immediate binding" {
    hardened "pie relro bindnow" "$binary"
}

@test "main.cpp's functions are protected from stack smashing, as at -fstack-protector-strong at least" {
    # The controls compile as the build did: its command makes its object.
    object as-built &
    object strong -fstack-protector-strong &
    wait
    build_command
    cmp "$BATS_FILE_TMPDIR/as-built.o" "$built"
    expect stack-protector
}

@test "a static PIE needs no loader nor library; a dynamic program needs libstdc++" {
    echo "linkage: $SWAP_DEMO_LINKAGE"
    case $SWAP_DEMO_LINKAGE in
    static-pie | dynamic) expect "$SWAP_DEMO_LINKAGE" ;;
    *) return 1 ;;
    esac
}

@test "its stack is not executable, and its code is apart from its read-only data" {
    expect noexecstack
    expect separate-code
}

@test "its relative relocations are packed" {
    # lld packs them; GNU ld, which links a dynamic program, on x86-64 only.
    if [ "$SWAP_DEMO_LINKAGE" = static-pie ] || [ "$(uname -m)" = x86_64 ]; then
        expect relr
    fi
}

# check | compile flags added | link flags, of a program that has it |
# compile flags added | link flags, of one that lacks it.
controls=(
    'pie||-pie||-no-pie'
    'pie||-static-pie -fuse-ld=lld||-static -fuse-ld=lld'
    'relro||-pie -Wl,-z,relro||-pie -Wl,-z,norelro'
    'bindnow||-pie -Wl,-z,now||-pie -Wl,-z,lazy'
    'bindnow||-static-pie -fuse-ld=lld -Wl,-z,now||-static-pie -fuse-ld=lld -Wl,-z,lazy'
    'stack-protector|-fstack-protector-strong|-pie|-fno-stack-protector|-pie'
    'stack-protector|-fstack-protector-strong|-static-pie -fuse-ld=lld|-fstack-protector|-static-pie -fuse-ld=lld'
    'static-pie||-static-pie||-pie'
    'dynamic||-pie||-pie -static-libstdc++'
    'noexecstack||-pie -Wl,-z,noexecstack||-pie -Wl,-z,execstack'
    'separate-code||-pie -Wl,-z,separate-code||-pie -Wl,-z,noseparate-code'
    'separate-code||-static-pie -fuse-ld=lld -Wl,-z,separate-code||-static-pie -fuse-ld=lld'
    'relr||-pie -Wl,-z,pack-relative-relocs||-pie'
    'relr||-static-pie -fuse-ld=lld -Wl,--pack-dyn-relocs=relr||-static-pie -fuse-ld=lld'
)

# tried NAME CHECK COMPILE-FLAGS LINK-FLAGS: main.cpp built so into
# $BATS_TEST_TMPDIR/NAME, of the object named for its flags, and the verdict
# of check_CHECK on it (passed, failed, or unbuilt) in NAME.verdict.
tried() {
    local name=$BATS_TEST_TMPDIR/$1 object=$BATS_FILE_TMPDIR/object${3// /}.o compile link verdict=failed
    read -ra compile <<<"$3"
    read -ra link <<<"$4"
    if ! object "object${3// /}" "${compile[@]}" || ! "${command[0]}" "${link[@]}" "$object" -o "$name"; then
        verdict=unbuilt
    elif "check_$2" "$name" "$object"; then
        verdict=passed
    fi
    echo "$verdict" >"$name.verdict"
}

@test "each check fails on main.cpp built without its flag, and passes with it" {
    local row i check hasCompile hasLink lacksCompile lacksLink flags name expected
    local -A objects=()
    build_command
    # The objects, then the programs and their verdicts, side by side.
    for row in "${controls[@]}"; do
        IFS='|' read -r check hasCompile hasLink lacksCompile lacksLink <<<"$row"
        objects[x$hasCompile]=1 objects[x$lacksCompile]=1
    done
    for flags in "${!objects[@]}"; do
        flags=${flags#x}
        # shellcheck disable=SC2086 # the flags, word by word
        object "object${flags// /}" $flags &
    done
    object strong -fstack-protector-strong &
    wait
    for i in "${!controls[@]}"; do
        IFS='|' read -r check hasCompile hasLink lacksCompile lacksLink <<<"${controls[i]}"
        tried "has-$i" "$check" "$hasCompile" "$hasLink" >"$BATS_TEST_TMPDIR/has-$i.log" 2>&1 &
        tried "lacks-$i" "$check" "$lacksCompile" "$lacksLink" >"$BATS_TEST_TMPDIR/lacks-$i.log" 2>&1 &
    done
    wait
    for i in "${!controls[@]}"; do
        IFS='|' read -r check hasCompile hasLink lacksCompile lacksLink <<<"${controls[i]}"
        # GNU ld takes the flag for aarch64, and packs nothing.
        if [ "$hasLink" = "-pie -Wl,-z,pack-relative-relocs" ] && [ "$(uname -m)" != x86_64 ]; then
            continue
        fi
        for row in "has-$i passed $hasCompile | $hasLink" "lacks-$i failed $lacksCompile | $lacksLink"; do
            read -r name expected flags <<<"$row"
            [ "$(cat "$BATS_TEST_TMPDIR/$name.verdict")" = "$expected" ] || {
                cat "$BATS_TEST_TMPDIR/$name.log"
                echo "check_$check on main.cpp built with $flags: $(cat "$BATS_TEST_TMPDIR/$name.verdict"), not $expected"
                return 1
            }
        done
    done
}
