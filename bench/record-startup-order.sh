#!/usr/bin/env bash
# Records the functions and data that one run of swap-demo touches, first
# touch first, as the symbol ordering list that lld lays the program out by:
# the start-up path then sits in few pages. A list made with another toolchain
# or processor only orders less of the path; the program stays the same.
# Usage: bench/record-startup-order.sh BUILT-SWAP-DEMO [VARIABLE=VALUE...] >cmake/startup-order/KEY.txt
#        (KEY as configure names it: processor, glibc version, libstdc++ release)
#        (a static build that keeps its symbols; needs valgrind and a C compiler)
set -euo pipefail

if (($# < 1)); then
    echo "usage: $0 BUILT-SWAP-DEMO [VARIABLE=VALUE...]" >&2
    exit 2
fi
program=$1
shift
# shellcheck source=bench/require.bash
source "$(dirname "$0")/require.bash"
require valgrind valgrind
cc=${CC:-cc}
require "$cc" gcc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Code from a native single-step run, which takes the routines glibc picks for
# this processor; data from every load and store under valgrind, whose
# emulated processor may pick others (those are kept too). Both from an empty
# environment, so that no caller's variables show up, but for those given
# (GLIBC_TUNABLES stands in for another processor).
"$cc" -O2 -o "$work/spawn" "$(dirname "$0")/spawn.c"
env -i "$@" "$work/spawn" steps "$program" >"$work/steps"
env -i "$@" valgrind --tool=lackey --trace-mem=yes --log-file="$work/trace" "$program" >/dev/null
readelf -sW "$program" >"$work/symbols"
entry=$(readelf -hW "$program" | awk '$1 == "Entry" { print $4 }')

version() { "$@" 2>&1 | head -1; }
printf '# Functions and data that one run of swap-demo touches, first touch first.\n'
printf '# Made by bench/record-startup-order.sh on %s with:\n' "$(uname -m)"
printf '#   %s\n' "$(version "${CXX:-c++}" --version)" "$(version ld.lld --version)" \
    "$(version ldd --version)" "$(version valgrind --version)"

perl "$(dirname "$0")/startup-order.pl" "$work/symbols" "$work/steps" "$work/trace" "$entry"
