#!/usr/bin/env bash
# A replay file runs as the runner script it amounts to (its trace, without "ready" lines), and
# every damaged copy of it is refused with exit status 2, an error naming the file, and no trace.
#   replay_file.sh GELARION REPLAY
set -uo pipefail
gelarion=$1
replay=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

# The same session as a runner script: the launch as options, the commands as they stand.
sets=$(sed -n 's/^set /--set /p' "$replay" | tr '\n' ' ')
seed=$(sed -n 's/^seed //p' "$replay")
clock=$(sed -n 's/^clock //p' "$replay")
window=$(sed -n 's/^window //p' "$replay")
sed -n '/^begin$/,/^end$/p' "$replay" | sed '1d;$d' >"$work/script"
# shellcheck disable=SC2086
"$gelarion" --headless --window "$window" --seed "$seed" --clock "$clock" $sets \
    --script "$work/script" | grep -v '^ready$' >"$work/expected" || fail "the script did not run"
"$gelarion" --replay "$replay" >"$work/replayed" 2>"$work/err" || fail "the replay failed: $(cat "$work/err")"
cmp -s "$work/expected" "$work/replayed" || { diff "$work/expected" "$work/replayed" | head >&2; fail "replay and script differ"; }
grep -q 'scene ChooseBunch' "$work/replayed" || fail "the replay did not reach the machine choice"

refused() {
    local name=$1 file=$2
    "$gelarion" --replay "$file" >"$work/out" 2>"$work/err"
    local status=$?
    [ "$status" = 2 ] || fail "$name: exit status $status, expected 2"
    grep -q "^error: .*replay" "$work/err" || fail "$name: no error naming the replay: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$name: a trace was printed for a refused replay"
}
size=$(wc -c <"$replay")
head -c $((size / 2)) "$replay" >"$work/cut"
refused "cut in half" "$work/cut"
grep -v '^end$' "$replay" >"$work/noend"
refused "no end line" "$work/noend"
sed 's/^touch up 180 340$/tap 180 340/' "$replay" >"$work/command"
refused "a command no replay holds" "$work/command"
{ cat "$replay"; printf 'wait 1\n'; } >"$work/after"
refused "text after the end" "$work/after"
sed 's/^seed 42$/seed forty-two/' "$replay" >"$work/seed"
refused "a damaged launch" "$work/seed"
head -c 300 /dev/urandom >"$work/noise"
refused "random bytes" "$work/noise"
: >"$work/empty"
refused "an empty file" "$work/empty"
refused "a missing file" "$work/missing"
exit 0
