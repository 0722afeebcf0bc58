#!/usr/bin/env bash
# Times a fresh configure of swap-demo against a fresh configure of a
# one-file CMake project, in interleaved pairs, and prints the ratio of each
# pair and their median.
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

# seconds SOURCE ARGS...: the wall time of one fresh configure.
seconds() {
    local start end
    rm -rf "$work/build"
    start=$(date +%s%N)
    cmake -S "$@" -B "$work/build" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}
ratios=()
for ((i = 0; i < pairs; i++)); do
    one=$(seconds "$work/one")
    project=$(seconds "$source" "$@")
    ratio=$(awk -v p="$project" -v o="$one" 'BEGIN { printf "%.2f", p / o }')
    echo "pair $((i + 1)): one-file $((one / 1000)) ms, swap-demo $((project / 1000)) ms, ratio $ratio"
    ratios+=("$ratio")
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END { print "median ratio:", r[int((NR + 1) / 2)] }'
