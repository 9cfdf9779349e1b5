#!/usr/bin/env bash
# However a desktop session ends, its replay plays it again: closed by SIGTERM, SIGINT, SIGHUP
# (a closed terminal) or SIGQUIT it ends as a quit does, with its end line and a trace equal to
# what --replay prints; a killed X server or SIGSEGV close it after the frame that was running
# and name it; SIGKILL leaves it without an end line, and --replay plays it to its last line.
# Each session runs on an X server of its own, so this one can be killed.
#   desktop_endings.sh GELARION
set -uo pipefail
gelarion=$1
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool missing: apt-get install xvfb xdotool" >&2; exit 1; }
done
work=$(mktemp -d)
xpid=
cleanup() {
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fail() { echo "$*" >&2; exit 1; }

# Waits (at most a minute, however loaded the machine) until FILE holds a line matching RE.
await() {
    local file=$1 re=$2
    for _ in $(seq 600); do
        grep -q -- "$re" "$file" 2>/dev/null && return 0
        sleep 0.1
    done
    # What the session took in and said, so a lost input shows where it was lost.
    for f in "$dir/session.replay" "$dir/session.trace" "$dir/err"; do
        [ -f "$f" ] && { echo "--- $f" >&2; tail -n 15 "$f" >&2; }
    done
    fail "never saw '$re' in $file"
}

# One row a case: the name, how the session ends, its exit status, whether the replay has its
# end line, how the trace compares with what --replay prints (equal, or the "trace" or the
# "replay" is the start of the other).
while read -r name ending status ended compare; do
    [ -n "$name" ] || continue
    dir=$work/$name
    mkdir -p "$dir"
    : >"$dir/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.err" &
    xpid=$!
    for _ in $(seq 600); do [ -s "$dir/display" ] && break; sleep 0.1; done
    [ -s "$dir/display" ] || fail "$name: the X server did not start: $(cat "$dir/xvfb.err")"
    export DISPLAY=:$(cat "$dir/display") XDG_DATA_HOME=$dir/data SDL_AUDIODRIVER=dummy
    # A job started in the background by a script ignores SIGINT and SIGQUIT; a terminal's does not.
    perl -e '$SIG{INT} = $SIG{QUIT} = "DEFAULT"; exec @ARGV or die' -- \
        "$gelarion" --store "$dir/settings" --record "$dir/session.replay" --trace "$dir/session.trace" \
        2>"$dir/err" &
    pid=$!
    await "$dir/session.trace" 'scene MainMenu'
    wid=$(xdotool search --sync --onlyvisible --name "My Game" | head -n 1)
    # Play, then the machine choice: input in the replay, a scene change in the trace.
    xdotool mousemove --window "$wid" 880 563 click 1
    await "$dir/session.trace" 'scene ChooseBunch'
    # A touch on the machine choice away from its cards: the replay's last input is past it.
    xdotool mousemove --window "$wid" 100 600 mousedown 1 mousemove --window "$wid" 300 500 mouseup 1
    await "$dir/session.replay" '^touch up 300 '
    case $ending in
        xserver) kill "$xpid" ;;
        *) kill -s "$ending" "$pid" ;;
    esac
    wait "$pid"
    got=$?
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
    xpid=
    [ "$got" = "$status" ] || fail "$name: exit status $got, expected $status: $(cat "$dir/err")"
    last=$(tail -n 1 "$dir/session.replay")
    if [ "$ended" = yes ]; then
        [ "$last" = end ] || fail "$name: the replay has no end line (last: $last)"
    else
        [ "$last" != end ] || fail "$name: the replay was closed after SIGKILL?"
    fi
    case $ending in
        xserver | SEGV)
            grep -q "the replay so far is in $dir/session.replay" "$dir/err" \
                || fail "$name: the last words do not name the replay: $(cat "$dir/err")" ;;
    esac
    "$gelarion" --replay "$dir/session.replay" >"$dir/replayed" 2>"$dir/replay.err" \
        || fail "$name: the replay failed: $(cat "$dir/replay.err")"
    if [ "$ended" = no ]; then
        grep -q "has no end line: the session was cut off after line" "$dir/replay.err" \
            || fail "$name: --replay does not say where the session was cut off: $(cat "$dir/replay.err")"
    fi
    grep -q 'scene ChooseBunch' "$dir/replayed" || fail "$name: the replay stops before the machine choice"
    case $compare in
        equal) cmp -s "$dir/session.trace" "$dir/replayed" ;;
        trace) cmp -s -n "$(wc -c <"$dir/session.trace")" "$dir/session.trace" "$dir/replayed" ;;
        replay) cmp -s -n "$(wc -c <"$dir/replayed")" "$dir/replayed" "$dir/session.trace" ;;
    esac || { diff "$dir/session.trace" "$dir/replayed" | head -n 20 >&2; fail "$name: trace and replay differ ($compare)"; }
    echo "$name: status $got, last line '$last', $(wc -l <"$dir/replayed") trace lines replayed"
done <<'ROWS'
sigterm TERM    0   yes equal
sigint  INT     0   yes equal
sighup  HUP     0   yes equal
sigquit QUIT    0   yes equal
xserver xserver 1   yes trace
sigsegv SEGV    139 yes trace
sigkill KILL    137 no  replay
ROWS
exit 0
