#!/usr/bin/env bash
# Measures the desktop game under a virtual X server (Xvfb, no GPU) as a new player meets it.
# CPU is the game process's user + system time over wall time (all its threads, from
# /proc/PID/stat), memory its peak resident set (VmHWM from /proc/PID/status), frame figures
# come from --frame-stats. Reports figures; checks nothing.
#   scripts/measure-desktop.sh [BUILD_DIR] [WHAT...]
# WHAT: menu, menu2x (the window at 2048x1536), instruction, background, firstframe,
# session[=SECONDS] (default 1800), memory (the peak over every scene at 1x, then at 2x resized to
# 1x and back in each scene, each beside the minimal program's peak at the same size; needs
# bench/gelarion_bench); default: menu, instruction, firstframe. Each CPU figure comes
# with its process's wake-ups per second; the menus with the minimal program's CPU beside them.
# BUILD_DIR (default build-bench) must hold gelarion and bench/minimal_present.
# GELARION_GAME_BEFORE=PATH: for menu and menu2x, another build of the game (a copy of an earlier
# gelarion in the same folder, so that it finds the same pack) measured right after this one,
# in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
if [ $# -gt 0 ] && [ -d "$1" ]; then build=$1; shift; fi
what=("$@")
[ ${#what[@]} -gt 0 ] || what=(menu instruction firstframe)
game=$build/gelarion
minimal=$build/bench/minimal_present
for tool in Xvfb xdotool; do
    command -v $tool >/dev/null || { echo "$tool missing: apt-get install xvfb xdotool" >&2; exit 1; }
done
[ -x "$game" ] || { echo "no $game: cmake --build $build --target gelarion minimal_present" >&2; exit 1; }
hz=$(getconf CLK_TCK)
work=$(mktemp -d)
export XDG_DATA_HOME=$work/data  # the sessions' replays stay out of the player's folder
xpid=""
gpid=""
cleanup() {
    [ -n "$gpid" ] && kill "$gpid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own on the first free number.
for n in $(seq 90 140); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    Xvfb :$n -screen 0 2560x1600x24 -nolisten tcp >/dev/null 2>&1 &
    xpid=$!
    export DISPLAY=:$n
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
    break
done
export SDL_AUDIODRIVER=dummy  # sound is mixed as on a machine with a sound card

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Wake-ups of all the process's threads so far: each time one went to sleep and woke again.
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'; }
hwm_mb() { awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
now() { date +%s.%N; }

# start_game ARGS...: a fresh store, the game (or $run_game) in the background, its window found.
start_game() {
    rm -rf "$work/store"
    "${run_game:-$game}" --store "$work/store" --frame-stats "$@" 2>"$work/stderr" &
    gpid=$!
    for _ in $(seq 100); do
        win=$(xdotool search --pid "$gpid" 2>/dev/null | head -1) && [ -n "$win" ] && break
        sleep 0.1
    done
}
stop_game() {
    kill -TERM "$gpid"
    wait "$gpid" 2>/dev/null || true
    gpid=""
    grep -h "^frames " "$work/stderr" || true
}
# tap X Y in the game's drawing coordinates (origin bottom-left of the 1024 x 768 window).
tap() {
    xdotool mousemove --window "$win" "$1" $((768 - $2)) mousedown 1
    sleep 0.1
    xdotool mouseup 1
}
# cores SECONDS [PID]: the process's CPU over the next SECONDS, in cores, and its wake-ups per
# second ("0.012 cores, 1.5 wake-ups/s").
cores() {
    local pid=${2:-$gpid} t0 c0 w0 t1 c1 w1
    t0=$(now); c0=$(cpu_ticks "$pid"); w0=$(wakeups "$pid")
    sleep "$1"
    t1=$(now); c1=$(cpu_ticks "$pid"); w1=$(wakeups "$pid")
    awk -v c="$((c1 - c0))" -v w="$((w1 - w0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" \
        'BEGIN {printf "%.3f cores, %.1f wake-ups/s", c / hz / (t1 - t0), w / (t1 - t0)}'
}
# thread_ticks [PID]: each thread's CPU ticks so far, as "NAME TICKS" lines.
thread_ticks() {
    local t
    for t in /proc/"${1:-$gpid}"/task/*; do
        echo "$(tr ' ' _ <"$t/comm") $(awk '{print $14 + $15}' "$t/stat")"
    done 2>/dev/null
}
# threads_cores SECONDS BEFORE: each thread's CPU since BEFORE (thread_ticks), in cores, by name.
threads_cores() {
    thread_ticks | awk -v s="$1" -v hz="$hz" -v before="$2" '
        BEGIN { n = split(before, b, "\n"); for (i = 1; i <= n; i++) { split(b[i], f, " "); t0[f[1]] += f[2] } }
        { t[$1] += $2 }
        END { sep = ""; for (k in t) { printf "%s%s %.3f", sep, k, (t[k] - t0[k]) / hz / s; sep = ", " } }'
}
# menu_cores SECONDS: the game's CPU over SECONDS, all threads and each one.
menu_cores() {
    local before total
    before=$(thread_ticks)
    total=$(cores "$1")
    echo "$total (threads: $(threads_cores "$1" "$before"))"
}
# minimal_cores SIZE SECONDS: the minimal program clearing and presenting every frame at SIZE on
# the software renderer, as the game draws here: its CPU over SECONDS.
minimal_cores() {
    "$minimal" --software --window "$1" --seconds $(($2 + 3)) >/dev/null &
    local mpid=$!
    sleep 2
    echo "minimal program at $1, clearing and presenting every frame: $(cores "$2" "$mpid")"
    wait "$mpid" 2>/dev/null || true
}
# resize W H: the game's window to W x H pixels.
resize() { xdotool windowsize --sync "$win" "$1" "$2" 2>/dev/null || xdotool windowsize "$win" "$1" "$2"; sleep 1; }

for w in "${what[@]}"; do
    case $w in
        menu | menu2x)
            size=1024x768
            [ "$w" = menu2x ] && size=2048x1536
            minimal_cores "$size" 20
            for run_game in "$game" ${GELARION_GAME_BEFORE:+"$GELARION_GAME_BEFORE"}; do
                label=""
                [ "$run_game" != "$game" ] && label=" ($run_game)"
                start_game
                sleep 2
                [ "$w" = menu2x ] && resize 2048 1536
                sleep 2
                echo "main menu at $size$label: $(menu_cores 20) over 20 s, peak RSS $(hwm_mb "$gpid") MB"
                stop_game
            done
            run_game=""
            ;;
        background)
            start_game
            sleep 3
            xdotool windowfocus "$win" 2>/dev/null || true
            sleep 1
            # Another window takes the focus (there is no window manager to minimise with).
            "$minimal" --window 64x64 --seconds 30 >/dev/null &
            opid=$!
            sleep 1
            other=$(xdotool search --pid "$opid" 2>/dev/null | head -1)
            xdotool windowfocus "$other" 2>/dev/null || true
            sleep 3
            echo "in the background (focus elsewhere, music paused): $(cores 20) over 20 s"
            kill "$opid" 2>/dev/null || true
            wait "$opid" 2>/dev/null || true
            stop_game
            ;;
        instruction)
            start_game
            sleep 2
            tap 880 205  # Play
            sleep 3.5
            tap 180 340  # the first machine's card: the instruction page the first time
            sleep 3
            echo "still instruction page: $(cores 20) over 20 s, peak RSS $(hwm_mb "$gpid") MB"
            stop_game
            ;;
        firstframe)
            for i in 1 2 3 4 5; do
                "$minimal" | sed "s/^/minimal SDL program: /"
                "$minimal" --software | sed "s/^/minimal SDL program, software renderer: /"
                "$game" --store "$work/store$i" --frame-stats --frames 2 2>&1 >/dev/null |
                    grep "^frames " | sed "s/^/game: /"
            done
            ;;
        memory)
            bench=$build/bench/gelarion_bench
            [ -x "$bench" ] || { echo "no $bench: cmake --build $build --target gelarion_bench" >&2; exit 1; }
            for scale in 1 2; do
                size=1024x768
                [ "$scale" = 2 ] && size=2048x1536
                peak=$("$minimal" --software --window "$size" --seconds 2 --peak | awk '/^peak_MB/ {print $2}')
                echo "minimal program at $size, clearing and presenting: peak RSS $peak MB"
                out=$("$bench" --desktop-memory "$scale" 2>/dev/null) || { echo "the session at ${scale}x failed: $out" >&2; exit 1; }
                resized=""
                [ "$scale" = 2 ] && resized=", each resized to 1024x768 and back"
                echo "every scene at $size$resized ($(echo "$out" | awk '/^scenes/ {print $2}') scenes): peak RSS $(echo "$out" | awk '/^peak_MB/ {print $2}') MB, $(echo "$out" | awk '/^end_MB/ {print $2}') MB at the end"
            done
            ;;
        session*)
            secs=${w#session}
            secs=${secs#=}
            [ -n "$secs" ] || secs=1800
            start_game
            t0=$(now)
            sleep 2
            tap 880 205
            sleep 3.5
            tap 180 340  # instruction page
            sleep 3
            tap 945 685  # Next: the guided demo, then day 1
            sleep 40
            # Round after round: back to the machine choice, home, Play, the day again.
            while awk -v t0="$t0" -v t="$(now)" -v s="$secs" 'BEGIN {exit !(t - t0 < s - 50)}'; do
                tap 75 705   # the day's back button
                sleep 3
                tap 75 715   # home
                sleep 3
                tap 880 205  # Play
                sleep 3.5
                tap 180 340  # the current day
                sleep 40
            done
            c=$(cpu_ticks "$gpid")
            t1=$(now)
            echo "session of $(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.0f", b - a}') s: peak RSS $(hwm_mb "$gpid") MB, $(awk -v c="$c" -v hz="$hz" -v a="$t0" -v b="$t1" 'BEGIN {printf "%.3f", c / hz / (b - a)}') cores on average"
            stop_game
            ;;
        *)
            echo "unknown measure '$w'" >&2
            exit 2
            ;;
    esac
done
