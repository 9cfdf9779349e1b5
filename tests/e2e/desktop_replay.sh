#!/usr/bin/env bash
# A real desktop session under a virtual X server, driven with xdotool: clicks, a drag, the
# window leaving the screen and coming back. Its --trace must equal what --replay prints for
# its --record file, and the copy kept in the data folder must be the same replay. A second
# session is killed by a crash signal: its replay must still be whole, the message must name
# it, and what it traced must be the start of what the replay prints.
#   desktop_replay.sh GELARION
set -uo pipefail
gelarion=$1
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool missing: apt-get install xvfb xauth xdotool" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
# Runs inside the X server: $1 the game, $2 the work folder, $3 "close" or "crash".
gelarion=$1 work=$2 how=$3
export XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy
"$gelarion" --store "$work/settings" --record "$work/$how.replay" --trace "$work/$how.trace" \
    2>"$work/$how.err" &
pid=$!
wid=$(xdotool search --sync --name "My Game" | head -n 1)
sleep 1
# Play on the title screen (design point 880, 205 on the 1024 x 768 window).
xdotool mousemove --window "$wid" 880 563 click 1
sleep 2.5
# A drag on the machine choice, then the first card.
xdotool mousemove --window "$wid" 100 600 mousedown 1 mousemove --window "$wid" 300 500 \
    mousemove --window "$wid" 500 400 mouseup 1
sleep 0.3
xdotool mousemove --window "$wid" 180 428 click 1
sleep 0.5
# Away and back: the window loses its focus when unmapped and gets it again; it comes back
# paused. The drag let go on the second card, whose message is up over the pause card: the
# first Escape is its OK, the second Continue.
xdotool windowfocus --sync "$wid"
sleep 0.3
xdotool windowunmap --sync "$wid"
sleep 0.7
xdotool windowmap --sync "$wid"
xdotool windowfocus --sync "$wid"
sleep 0.5
xdotool key Escape
sleep 0.3
xdotool key Escape
sleep 1
if [ "$how" = crash ]; then kill -SEGV "$pid"; else kill -TERM "$pid"; fi
wait "$pid"
echo $? >"$work/$how.status"
SESSION
chmod +x "$work/session.sh"

fail() { echo "$*" >&2; exit 1; }
for how in close crash; do
    xvfb-run -a -s "-screen 0 1280x1024x24" "$work/session.sh" "$gelarion" "$work" "$how" \
        || fail "$how: the session did not run"
done

# The closed session.
[ "$(cat "$work/close.status")" = 0 ] || fail "close: exit status $(cat "$work/close.status"): $(cat "$work/close.err")"
for line in "touch down" "touch move" "touch up" background foreground; do
    grep -q "^$line" "$work/close.replay" || fail "close: no '$line' in the replay"
done
"$gelarion" --replay "$work/close.replay" >"$work/close.replayed" 2>"$work/close.replay-err" \
    || fail "close: the replay failed: $(cat "$work/close.replay-err")"
grep -q 'scene ChooseBunch' "$work/close.trace" || fail "close: the session never left the title screen"
cmp -s "$work/close.trace" "$work/close.replayed" \
    || { diff "$work/close.trace" "$work/close.replayed" | head -n 20 >&2; fail "close: trace and replay differ"; }
kept=$(grep -l "" "$work"/data/gelarion/replays/*.replay | while read -r f; do cmp -s "$f" "$work/close.replay" && echo "$f"; done)
[ -n "$kept" ] || fail "close: no identical replay kept in the data folder"

# The crashed session.
status=$(cat "$work/crash.status")
[ "$status" = $((128 + 11)) ] || fail "crash: exit status $status, expected death by SIGSEGV"
grep -q "the replay so far is in $work/crash.replay" "$work/crash.err" \
    || fail "crash: the message does not name the replay: $(cat "$work/crash.err")"
[ "$(tail -n 1 "$work/crash.replay")" = end ] || fail "crash: the replay was not closed"
"$gelarion" --replay "$work/crash.replay" >"$work/crash.replayed" 2>"$work/crash.replay-err" \
    || fail "crash: the replay failed: $(cat "$work/crash.replay-err")"
traced=$(wc -c <"$work/crash.trace")
[ "$traced" -gt 0 ] || fail "crash: nothing traced"
cmp -s -n "$traced" "$work/crash.trace" "$work/crash.replayed" \
    || { diff "$work/crash.trace" "$work/crash.replayed" | head -n 20 >&2; fail "crash: the trace is not where the replay starts"; }
exit 0
