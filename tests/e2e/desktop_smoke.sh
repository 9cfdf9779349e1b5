#!/usr/bin/env bash
# Starts the real game window under a virtual X server, runs three seconds of frames, saves
# the last one and quits; passes when the game exits with status 0 and wrote a PNG. Reports
# (never checks) the CPU the game used and its frame timings.
#   desktop_smoke.sh GELARION OUT.png
set -euo pipefail
gelarion=$1
shot=$2
command -v xvfb-run >/dev/null || { echo "xvfb-run missing: apt-get install xvfb xauth" >&2; exit 1; }
store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
rm -f "$shot"
# The X and GL driver libraries keep allocations to exit, which a sanitizer build would report
# as leaks; our own code's leaks are checked by the unit tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# The session's kept replay goes to the temporary folder, not the user's.
if ! XDG_DATA_HOME=$store SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    TIMEFORMAT="%R %U %S"
    { time "$1" --frames 180 --screenshot "$2" --store "$3/settings" --frame-stats \
        2>"$3/stderr"; } 2>"$3/time"' _ "$gelarion" "$shot" "$store"; then
    cat "$store/stderr" >&2
    exit 1
fi
read -r real user sys <"$store/time"
awk -v r="$real" -v u="$user" -v s="$sys" 'BEGIN {
    printf "desktop smoke: %.2f cores (user %.2f s + system %.2f s over %.2f s)\n", (u + s) / r, u, s, r }'
grep -h "^frames \|^render: " "$store/stderr" | sed 's/^/desktop smoke: /'
[ -s "$shot" ] || { echo "no screenshot written" >&2; exit 1; }
