#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the project's own sources through the default
# build's compile database; generated and build files stay out. Fails on any finding.
# gcc-only warning flags in the database mean nothing to clang, hence -Wno-unknown-warning-option.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
shift || true
# Only the named sources (as paths from the checkout), or every source of the project's own.
if [ $# -gt 0 ]; then
    only=()
    for f in "$@"; do only+=("^$root/${f#./}\$"); done
    pattern=("${only[@]}")
else
    pattern=("^$root/(engine|game|app|tests|bench|fuzz|assets)/")
fi
[ -f "$build/compile_commands.json" ] || {
    echo "tidy: $build/compile_commands.json is missing; build the default preset first" >&2
    exit 1
}
jobs=${TIDY_JOBS:-6}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -p "$build" -j "$jobs" -quiet -extra-arg=-Wno-unknown-warning-option "${pattern[@]}" \
    >"$log" 2>&1 || status=$?
findings=$(grep -E '(warning|error): ' "$log" || true)
if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
    if [ -n "$findings" ]; then grep -E -A3 '(warning|error): ' "$log" >&2; else cat "$log" >&2; fi
    echo "clang-tidy: the findings above need fixing" >&2
    exit 1
fi
echo "clang-tidy: no findings"
