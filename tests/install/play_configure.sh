#!/usr/bin/env bash
# The play command's build on a machine with only the play set (scripts/deps.sh play): without
# GoogleTest and Google Benchmark the project still configures, and building the game builds
# nothing of the tests or the benchmarks, but all that an install copies.
#   play_configure.sh SOURCE
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }
cmake -S "$source" -B "$work" -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/configure.log" 2>&1 \
    || fail "configure failed without the test libraries: $(tail -n 20 "$work/configure.log")"
# Every command building the game from nothing would run.
ninja -C "$work" -t commands gelarion >"$work/plan" 2>&1 || fail "no plan for gelarion: $(tail "$work/plan")"
grep -q -- '-o gelarion ' "$work/plan" || fail "building gelarion links no game"
grep -q 'AssemblePack.cmake' "$work/plan" || fail "building gelarion makes no pack"
# What cmake --install copies comes with it, so an install can follow the play command.
grep -q 'make_icon' "$work/plan" || fail "building gelarion makes no icons"
grep -q 'gelarion.6.gz' "$work/plan" || fail "building gelarion makes no manual page"
! grep -E -- '-o (tests|bench|fuzz)/' "$work/plan" >&2 || fail "building gelarion builds the above"
exit 0
