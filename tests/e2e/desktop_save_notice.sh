#!/usr/bin/env bash
# A save that fails on the desktop is told to the player: the game's own dialog shows "Progress
# can't be saved on this computer." once, however many saves fail after it, and play goes on
# with the values in memory. The store's folder is replaced by a file while the game runs, so
# every save fails (for root too).
#   desktop_save_notice.sh GELARION [SHOT.xwd]
set -uo pipefail
gelarion=$1
shot=${2:-}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool missing: apt-get install xvfb xdotool" >&2; exit 1; }
done
work=$(mktemp -d)
xpid=
gpid=
cleanup() {
    [ -n "$gpid" ] && kill "$gpid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fail() { echo "$*" >&2; exit 1; }
await() {  # FILE RE [COUNT]: until FILE has COUNT (default 1) lines matching RE
    local file=$1 re=$2 count=${3:-1}
    for _ in $(seq 600); do
        [ "$(grep -c -- "$re" "$file" 2>/dev/null || true)" -ge "$count" ] 2>/dev/null && return 0
        sleep 0.1
    done
    tail -n 8 "$file" >&2
    fail "never saw $count of '$re' in $file"
}
notice="Gelarion | Progress can't be saved on this computer."

mkdir "$work/fb" "$work/store"
Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$work/fb" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xpid=$!
for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "the X server did not start: $(cat "$work/xvfb.err")"
export DISPLAY=:$(cat "$work/display") XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy
"$gelarion" --store "$work/store/settings" --trace "$work/trace" 2>"$work/err" &
gpid=$!
await "$work/trace" 'scene MainMenu'
grep -q "message" "$work/trace" && fail "a message before any save failed: $(grep message "$work/trace")"
wid=$(xdotool search --sync --name "My Game" | head -n 1)

# The folder becomes a file: from now on every save fails.
rm -rf "$work/store"
echo "not a folder" >"$work/store"
# The sound button (design point 125, 700): a save that fails, and the notice.
xdotool mousemove --window "$wid" 125 68 click 1
await "$work/trace" 'store SoundOn=false'
await "$work/trace" "message $notice"
# The dialog is on the screen once its OK button's colour is: that is where to press.
ok=
for _ in $(seq 300); do
    ok=$(perl "$(dirname "$0")/xwd_find.pl" "$work/fb/Xvfb_screen0" d75569)
    [ -n "$ok" ] && break
    sleep 0.1
done
[ -n "$ok" ] || fail "the dialog never showed"
[ -n "$shot" ] && cp "$work/fb/Xvfb_screen0" "$shot"
xdotool mousemove --window "$wid" $((${ok%,*} + 10)) $((${ok#*,} + 10)) click 1
# The second save fails too, and says nothing more; play goes on with the value in memory.
xdotool mousemove --window "$wid" 125 68 click 1
await "$work/trace" 'store SoundOn=true' 2
await "$work/trace" 'music resume'
xdotool mousemove --window "$wid" 880 563 click 1
await "$work/trace" 'scene ChooseBunch'
kill -TERM "$gpid"
wait "$gpid"
status=$?
gpid=
[ "$status" = 0 ] || fail "exit status $status: $(cat "$work/err")"
[ "$(grep -c "message $notice" "$work/trace")" = 1 ] || fail "the notice was not shown exactly once: $(grep message "$work/trace")"
[ "$(grep -c 'could not save settings file' "$work/err")" -ge 2 ] || fail "the failed saves are not on standard error: $(cat "$work/err")"
[ "$(cat "$work/store")" = "not a folder" ] || fail "the file in the folder's place was changed"
exit 0
