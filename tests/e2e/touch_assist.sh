#!/usr/bin/env bash
# The runner's --touch-assist: off by default, so a tap just below the Play button on a 568x320
# window (its box ends 2.25 points above it) opens nothing; on, the same tap plays. A replay
# that says "touch-assist on" replays as the runner does with the option, and one without the
# line is off.
#   touch_assist.sh GELARION
set -uo pipefail
gelarion=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

printf 'wait 1\ntap 488 64\nwait 3\n' >"$work/script"
run() { "$gelarion" --headless --window 568x320 --seed 7 "$@" --script "$work/script"; }
run >"$work/default" || fail "the runner failed"
run --touch-assist off >"$work/off" || fail "the runner failed with off"
run --touch-assist on >"$work/on" || fail "the runner failed with on"
cmp -s "$work/default" "$work/off" || fail "the default is not off"
grep -q 'scene ChooseBunch' "$work/off" && fail "off: a tap beside Play played"
grep -q 'scene ChooseBunch' "$work/on" || fail "on: a tap beside Play did nothing: $(cat "$work/on")"

for assist in on off; do
    { printf 'gelarion-replay 1\nwindow 568x320\nscale 1\n'
      printf 'touch-assist %s\nseed 7\nclock 12:00:00\nbegin\n' "$assist"
      printf 'wait 1.000\ntouch down 488 64\nwait 0.017\ntouch up 488 64\nwait 3.017\nend\n'
    } >"$work/$assist.replay"
    "$gelarion" --replay "$work/$assist.replay" >"$work/$assist.replayed" 2>"$work/err" \
        || fail "$assist: the replay failed: $(cat "$work/err")"
    grep -v '^ready$' "$work/$assist" | cmp -s - "$work/$assist.replayed" \
        || { diff <(grep -v '^ready$' "$work/$assist") "$work/$assist.replayed" | head >&2; fail "$assist: replay and runner differ"; }
done
grep -v '^touch-assist' "$work/on.replay" >"$work/old.replay"
"$gelarion" --replay "$work/old.replay" | cmp -s - "$work/off.replayed" \
    || fail "a replay without the line is not off"
echo "touch assist: off by default in the runner, on takes the tap, replays follow their line"
