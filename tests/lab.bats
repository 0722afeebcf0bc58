#!/usr/bin/env bats
# The lab that a teacher hands out: in a copy of lab/ outside the tree, each
# example, built with g++ alone and with clang++, prints what lab/ANSWERS.md
# shows, or fails with the errors that it names.
# labels: upstream sources

bats_require_minimum_version 1.5.0

# build COMPILER SOURCE DIR: the sheet's build command, with -Werror, run in
# DIR, which keeps the compiler's status and errors and what a.out prints.
build() {
    mkdir -p "$3"
    cd "$3" || return
    local status=0
    if [ "$1" = g++ ]; then
        env PATH="$BATS_FILE_TMPDIR/g++ only" g++ -std=c++17 -Wall -Wextra -Werror "$2" 2>stderr || status=$?
    else
        "$1" -std=c++17 -Wall -Wextra -Werror "$2" 2>stderr || status=$?
    fi
    echo "$status" >status
    if [ "$status" -eq 0 ]; then
        ./a.out >stdout || status=$?
        echo "$status" >run-status
    fi
}

setup_file() {
    export LC_ALL=C
    # Outside the tree, at a path with a space, as a teacher may copy it.
    export copy="$BATS_FILE_TMPDIR/lab copy"
    cp -R "$BATS_TEST_DIRNAME/../lab" "$copy"
    local -A package=([g++]=g++ [as]=binutils [ld]=binutils [clang++]=clang)
    local tool
    for tool in "${!package[@]}"; do
        command -v "$tool" >/dev/null || {
            echo "lab: $tool is missing (Debian: ${package[$tool]})" >&2
            return 1
        }
    done
    # g++ with nothing but what it runs, as on a machine that has only g++.
    mkdir "$BATS_FILE_TMPDIR/g++ only"
    for tool in g++ as ld; do
        ln -s "$(command -v "$tool")" "$BATS_FILE_TMPDIR/g++ only/"
    done
    # As many at once as there are processors (more only slow each other
    # down), each in a directory of its own, since each makes ./a.out.
    local compiler source running=0 processors
    processors=$(nproc)
    for compiler in g++ clang++; do
        for source in "$copy/swap.cpp" "$copy"/examples/*.cpp; do
            build "$compiler" "$source" "$BATS_FILE_TMPDIR/$compiler/$(basename "$source" .cpp)" &
            running=$((running + 1))
            if [ "$running" -ge "$processors" ]; then
                wait -n
                running=$((running - 1))
            fi
        done
    done
    wait
}

# answer KIND NAME: the lines of the fenced block (prints) or of the table
# (errors) after "<!-- KIND: NAME -->" in ANSWERS.md.
answer() {
    awk -v mark="<!-- $1: $2 -->" '
        $0 == mark { found = 1; next }
        found && /^```/ { if (inside) exit; inside = 1; next }
        found && (inside || /^\|/) { print; next }
        found { exit }' "$copy/ANSWERS.md"
}

# entries [KIND]: the names that ANSWERS.md has answers for, one a line.
entries() {
    sed -n "s/^<!-- \(${1:-prints\|errors}\): \(.*\) -->\$/\2/p" "$copy/ANSWERS.md" | LC_ALL=C sort
}

# placeholders REGEX: stdin, with each address that REGEX matches replaced by
# its number in the order of first appearance, so that two texts compare
# equal only where the same addresses are equal.
placeholders() {
    awk -v re="$1" '{
        line = ""
        while (match($0, re)) {
            token = substr($0, RSTART, RLENGTH)
            if (!(token in number)) number[token] = ++count
            line = line substr($0, 1, RSTART - 1) "ADDRESS-" number[token]
            $0 = substr($0, RSTART + RLENGTH)
        }
        print line $0
    }'
}

# prints_answer COMPILER NAME: the example built without a warning, and ran
# and printed the answer's lines.
prints_answer() {
    local dir=$BATS_FILE_TMPDIR/$1/$2
    echo "$2, built with $1:"
    cat "$dir/stderr"
    [ "$(cat "$dir/status")" -eq 0 ]
    [ ! -s "$dir/stderr" ]
    [ "$(cat "$dir/run-status")" -eq 0 ]
    diff <(answer prints "$2" | placeholders 'ADDRESS-[A-Z]+') <(placeholders '0x[0-9a-f]+' <"$dir/stdout")
    # awk ends every line it prints: the last newline is checked apart.
    [ "$(tail -c 1 "$dir/stdout")" = "" ]
}

# refused_as_answered COMPILER NAME: the example did not compile, and the
# errors hold each of the answer's words for this compiler.
refused_as_answered() {
    local dir=$BATS_FILE_TMPDIR/$1/$2 words word
    echo "$2, built with $1:"
    cat "$dir/stderr"
    [ "$(cat "$dir/status")" -ne 0 ]
    [ ! -e "$dir/a.out" ]
    mapfile -t words < <(answer errors "$2" | sed -n "s/^| $1 | \`\(.*\)\` |\$/\1/p")
    [ "${#words[@]}" -ge 1 ]
    for word in "${words[@]}"; do
        grep -qF -- "$word" "$dir/stderr"
    done
}

@test "every example has one answer and every answer its example; the sheet links each, and holds no answer" {
    cd "$copy"
    diff <(printf '%s\n' swap.cpp examples/*.cpp | sed 's|.*/||; s/\.cpp$//' | LC_ALL=C sort) <(entries)
    local file name line
    for file in examples/*.cpp pictures/*.svg; do
        grep -qF "]($file)" README.md
    done
    # Every link of both pages leads to a file of the lab.
    while IFS= read -r file; do
        [ -f "$file" ]
    done < <(grep -ho '](\([^)]*\))' README.md ANSWERS.md | sed 's/^](//; s/)$//')
    for name in $(entries prints); do
        while IFS= read -r line; do
            run ! grep -qF -- "$line" README.md
        done < <(answer prints "$name")
    done
}

@test "each example that compiles does so without a warning, with g++ alone and with clang++, and prints its answer" {
    local name compiler
    for name in $(entries prints); do
        for compiler in g++ clang++; do
            prints_answer "$compiler" "$name"
        done
    done
}

@test "each example that must not compile fails with g++ alone and with clang++, with the errors its answer names" {
    local name compiler
    for name in $(entries errors); do
        for compiler in g++ clang++; do
            refused_as_answered "$compiler" "$name"
        done
    done
}

@test "swap.cpp prints the program's 74 bytes in at most 30 lines, and start/swap.cpp is the same file" {
    cmp "$BATS_TEST_DIRNAME/expected-output" "$BATS_FILE_TMPDIR/g++/swap/stdout"
    cmp "$BATS_TEST_DIRNAME/expected-output" "$BATS_FILE_TMPDIR/clang++/swap/stdout"
    [ "$(wc -l <"$copy/swap.cpp")" -le 30 ]
    cmp "$copy/swap.cpp" "$copy/start/swap.cpp"
}

@test "the sheet's build command, as written, builds and runs swap.cpp in the copy with only g++" {
    local command
    command=$(awk '/^ *```sh$/ { inside = 1; next } inside && /```/ { exit } inside { print }' "$copy/README.md")
    echo "$command"
    [[ $command == *"g++ "*"swap.cpp"* ]]
    cd "$copy"
    env PATH="$BATS_FILE_TMPDIR/g++ only" "$BASH" -ec "$command" >"$BATS_TEST_TMPDIR/stdout"
    cmp "$BATS_TEST_DIRNAME/expected-output" "$BATS_TEST_TMPDIR/stdout"
}
