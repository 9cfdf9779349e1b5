#!/usr/bin/env bash
# Runs one runner script and checks its output against the expected lines.
#   run_script.sh GELARION SCRIPT [EXPECT]
# The script may name runner options on a line "# args: ..." and the exit status on "# exit: N".
# Each expected line must appear in the output, in order: either exactly, or after the time
# stamp of an output line ("scene MainMenu" matches "0.000 scene MainMenu").
set -euo pipefail
gelarion=$1
script=$2
expect=${3:-}
args=$(sed -n 's/^# args: //p' "$script" | head -n 1)
want_exit=$(sed -n 's/^# exit: //p' "$script" | head -n 1)
want_exit=${want_exit:-0}

out=$(mktemp)
trap 'rm -f "$out"' EXIT
set +e
# shellcheck disable=SC2086
"$gelarion" --headless $args --script "$script" >"$out" 2>&1
status=$?
set -e
if [ "$status" != "$want_exit" ]; then
    echo "exit status $status, expected $want_exit; output:" >&2
    tail -n 40 "$out" >&2
    exit 1
fi
[ -z "$expect" ] && exit 0

awk -v expectfile="$expect" '
    BEGIN {
        n = 0
        while ((getline line < expectfile) > 0) if (line != "" && line !~ /^#/) want[n++] = line
        i = 0
    }
    i < n {
        rest = $0
        sub(/^[0-9]+\.[0-9][0-9][0-9] /, "", rest)
        if ($0 == want[i] || rest == want[i]) i++
    }
    END {
        if (i < n) {
            printf "expected line %d not found (in order): %s\n", i + 1, want[i] > "/dev/stderr"
            exit 1
        }
    }
' "$out" || { echo "--- output ---" >&2; tail -n 60 "$out" >&2; exit 1; }
