#!/usr/bin/env bash
# Times a fresh configure of swap-demo, and a configure of that tree again,
# against the same of a one-file CMake project, in interleaved pairs, and
# prints the ratios of each pair and their medians.
# Usage: bench/configure-time.sh [PAIRS] [CMAKE-ARGS...]   (default 9 pairs)
set -euo pipefail
pairs=${1:-9}
shift || true
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/one"
printf 'cmake_minimum_required(VERSION 3.20)\nproject(one LANGUAGES CXX)\nadd_executable(one main.cpp)\n' \
    >"$work/one/CMakeLists.txt"
echo 'int main() {}' >"$work/one/main.cpp"

# microseconds SOURCE ARGS...: the wall time of one fresh configure, then of
# a configure of the same tree again, as after an edit or an install.
microseconds() {
    local start middle end
    rm -rf "$work/build"
    start=$(date +%s%N)
    cmake -S "$@" -B "$work/build" >/dev/null
    middle=$(date +%s%N)
    cmake -S "$@" -B "$work/build" >/dev/null
    end=$(date +%s%N)
    echo "$(((middle - start) / 1000)) $(((end - middle) / 1000))"
}
ratio() { awk -v p="$1" -v o="$2" 'BEGIN { printf "%.2f", p / o }'; }
median() { sort -n | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }'; }
fresh=() again=()
for ((i = 0; i < pairs; i++)); do
    read -r one oneAgain < <(microseconds "$work/one")
    read -r project projectAgain < <(microseconds "$source" "$@")
    fresh+=("$(ratio "$project" "$one")") again+=("$(ratio "$projectAgain" "$oneAgain")")
    echo "pair $((i + 1)): fresh: one-file $((one / 1000)) ms, swap-demo $((project / 1000)) ms, ratio ${fresh[i]};" \
        "again: $((oneAgain / 1000)) ms, $((projectAgain / 1000)) ms, ratio ${again[i]}"
done
echo "median ratio, fresh: $(printf '%s\n' "${fresh[@]}" | median); again: $(printf '%s\n' "${again[@]}" | median)"
