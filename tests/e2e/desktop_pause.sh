#!/usr/bin/env bash
# The pause on a real desktop window under a virtual X server without a window manager, on a
# serving day: Escape, the window losing its focus and getting it back, and F11 (which no window
# manager grants here). Each pause stops the day and the music until Continue (Escape, or a click
# on the card's Continue): nothing is traced while paused though the day's next order falls due,
# the music pauses at once and plays again at Continue, and the replay prints the same trace.
#   desktop_pause.sh GELARION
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
gelarion=$1 work=$2
export XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy
"$gelarion" --store "$work/settings" --record "$work/pause.replay" --trace "$work/pause.trace" \
    --set IsFirstTime=true --set showInstruction=true --set IsFirstAttttttt=1 \
    --set M1_DayNumber=5 --set SoundOn=true 2>"$work/pause.err" &
pid=$!
wid=$(xdotool search --sync --name "My Game" | head -n 1)
xdotool windowfocus --sync "$wid"
sleep 1
# Play, then the first card: day 5 opens at once.
xdotool mousemove --window "$wid" 880 563 click 1
sleep 3.5
xdotool mousemove --window "$wid" 180 428 click 1
sleep 9
mark() { echo "$1" >>"$work/marks"; }
# 1. Escape pauses, Escape continues; each pause outlasts the gap between two orders.
xdotool key Escape
sleep 6
xdotool key Escape
sleep 1
# 2. Away and back: it comes back paused, and the card's Continue (512, 424) goes on.
xdotool windowunmap --sync "$wid"
sleep 6
xdotool windowmap --sync "$wid"
xdotool windowfocus --sync "$wid"
sleep 2
xdotool mousemove --window "$wid" 512 424 click 1
sleep 1
# 3. F11 with no window manager to grant it, then P pauses and Space continues.
xdotool key F11
sleep 1
xdotool key p
sleep 6
xdotool key space
sleep 6
kill -TERM "$pid"
wait "$pid"
echo $? >"$work/status"
SESSION
chmod +x "$work/session.sh"

fail() { echo "$*" >&2; exit 1; }
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/session.sh" "$gelarion" "$work" \
    || fail "the session did not run"
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status"): $(cat "$work/pause.err")"
grep -q 'scene Screen1$' "$work/pause.trace" || fail "the day never opened: $(tail -n 5 "$work/pause.trace")"

# Three pauses, each a background and a foreground in the replay, in turn.
inputs=$(grep -E '^(background|foreground)$' "$work/pause.replay" | tr '\n' ' ')
[ "$inputs" = "background foreground background foreground background foreground " ] \
    || fail "pauses in the replay: '$inputs'"
# In the trace: each pause is "music pause", then nothing until Continue plays the music again.
awk '
    / music pause$/ { if (paused) bad = "paused twice"; paused = 1; pauses++; next }
    paused && / music play BG_Plumwick_2015_Cup.mp3$/ { paused = 0; next }
    paused { bad = "traced while paused: " $0 }
    END {
        if (bad != "") { print bad; exit 1 }
        if (pauses != 3) { print pauses " pauses traced"; exit 1 }
        if (paused) { print "never continued"; exit 1 }
    }' "$work/pause.trace" || fail "the trace: $(awk '/music/' "$work/pause.trace" | tr '\n' ';')"
# The day went on between the pauses (its orders came).
grep -q 'Cutomer2 --->' "$work/pause.trace" || fail "the day did not go on after Continue"
"$gelarion" --replay "$work/pause.replay" >"$work/replayed" 2>"$work/replay-err" \
    || fail "the replay failed: $(cat "$work/replay-err")"
cmp -s "$work/pause.trace" "$work/replayed" \
    || { diff "$work/pause.trace" "$work/replayed" | head -n 20 >&2; fail "trace and replay differ"; }
grep -q 'full screen refused by the window system; the window stays 1024x768' "$work/pause.err" \
    || fail "F11 was not taken back: $(grep render "$work/pause.err")"

# F11 refused, then the last frame saved: it is drawn for the window as it is (1024 x 768), not
# for the screen's size with only its top-left part showing.
cat >"$work/fullscreen.sh" <<'SESSION'
#!/usr/bin/env bash
gelarion=$1 work=$2
export XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy
"$gelarion" --store "$work/settings2" --frames 180 --screenshot "$work/fullscreen.png" \
    2>"$work/fullscreen.err" &
pid=$!
wid=$(xdotool search --sync --name "My Game" | head -n 1)
xdotool windowfocus --sync "$wid"
sleep 0.5
xdotool key F11
wait "$pid"
echo $? >"$work/fullscreen.status"
SESSION
chmod +x "$work/fullscreen.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/fullscreen.sh" "$gelarion" "$work" \
    || fail "the full-screen session did not run"
[ "$(cat "$work/fullscreen.status")" = 0 ] || fail "full screen: $(cat "$work/fullscreen.err")"
grep -q 'full screen refused' "$work/fullscreen.err" || fail "full screen: not refused?"
# The PNG's width and height, big-endian at bytes 16-23.
size=$(od -An -tu1 -j16 -N8 "$work/fullscreen.png" | awk '{print $3*256+$4 "x" $7*256+$8}')
[ "$size" = 1024x768 ] || fail "after F11 the frame is $size, not the window's 1024x768"
echo "pause: three pauses, each with the day and the music stopped until Continue"
