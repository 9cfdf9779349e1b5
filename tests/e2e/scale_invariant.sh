#!/usr/bin/env bash
# Runs a script at one and at two pixels per point and fails unless the outputs are identical:
# the trace and dump are in points, so the density changes only the pixels of shots.
#   scale_invariant.sh GELARION SCRIPT
set -uo pipefail
gelarion=$1
script=$2
args=$(sed -n 's/^# args: //p' "$script" | head -n 1)
a=$(mktemp)
b=$(mktemp)
trap 'rm -f "$a" "$b"' EXIT
# shellcheck disable=SC2086
"$gelarion" --headless $args --scale 1 --script "$script" >"$a" 2>&1
sa=$?
# shellcheck disable=SC2086
"$gelarion" --headless $args --scale 2 --script "$script" >"$b" 2>&1
sb=$?
if [ "$sa" != "$sb" ]; then
    echo "exit status $sa at --scale 1, $sb at --scale 2" >&2
    exit 1
fi
if ! cmp -s "$a" "$b"; then
    echo "$script prints differently at --scale 2:" >&2
    diff "$a" "$b" | head -n 20 >&2
    exit 1
fi
[ -s "$a" ] || { echo "no output" >&2; exit 1; }
