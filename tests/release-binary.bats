#!/usr/bin/env bats
# The built program has what any build must have, and every property of the
# manifest that configure wrote for its profile (cmake/profiles.cmake).

load helpers
load properties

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

@test "it is a position-independent executable with a stack that is not executable and no text relocations" {
    readelf -hW "$binary" | grep -E '^ *Type: +DYN '
    readelf -dW "$binary" | grep -E 'FLAGS_1.*PIE'
    readelf -lW "$binary" | grep -E '^ *GNU_STACK .* RW  '
    run ! grep -E 'TEXTREL' <(readelf -dW "$binary")
}

@test "code is kept apart from read-only data, in every build" {
    code_apart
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
            echo "no check for $property: add check_$property to tests/properties.bash"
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
