#!/usr/bin/env bash
# Runs the same script twice with the same options and fails unless the outputs are identical.
#   repeatable.sh GELARION SCRIPT
set -euo pipefail
gelarion=$1
script=$2
args=$(sed -n 's/^# args: //p' "$script" | head -n 1)
a=$(mktemp)
b=$(mktemp)
trap 'rm -f "$a" "$b"' EXIT
# shellcheck disable=SC2086
"$gelarion" --headless $args --script "$script" >"$a"
# shellcheck disable=SC2086
"$gelarion" --headless $args --script "$script" >"$b"
if ! cmp -s "$a" "$b"; then
    echo "two runs of $script differ:" >&2
    diff "$a" "$b" | head -n 20 >&2
    exit 1
fi
[ -s "$a" ] || { echo "no output" >&2; exit 1; }
