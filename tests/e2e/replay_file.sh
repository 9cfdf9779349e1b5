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

# Damaged replays: refused before anything runs, naming the file (and the line, where one is
# to blame), with no trace. One row a case, '@' between the fields: name, the damage (a shell
# command from $replay to $file), the line the error must name ("-" for none).
refused() {
    local name=$1 file=$2 line=$3
    "$gelarion" --replay "$file" >"$work/out" 2>"$work/err"
    local status=$?
    [ "$status" = 2 ] || fail "$name: exit status $status, expected 2"
    grep -q "^error: .*replay '$file'" "$work/err" || fail "$name: no error naming the replay: $(cat "$work/err")"
    if [ "$line" != - ]; then
        grep -q "line $line:" "$work/err" || fail "$name: the error does not name line $line: $(cat "$work/err")"
    fi
    [ ! -s "$work/out" ] || fail "$name: a trace was printed for a refused replay"
}
while IFS='@' read -r name damage line; do
    [ -n "$name" ] || continue
    file=$work/damaged
    eval "$damage"
    refused "$name" "$file" "$line"
done <<'ROWS'
a command no replay holds@sed 's/^touch up 180 340$/tap 180 340/' "$replay" >"$file"@16
text after the end@{ cat "$replay"; printf 'wait 1\n'; } >"$file"@28
a damaged launch@sed 's/^seed 42$/seed forty-two/' "$replay" >"$file"@4
a damaged line and no end@grep -v '^end$' "$replay" | sed 's/^touch move 300 200$/touch move 300/' >"$file"@19
cut before its begin@head -n 6 "$replay" >"$file"@-
random bytes@head -c 300 /dev/urandom >"$file"@1
an empty file@: >"$file"@-
a missing file@rm -f "$file"@-
ROWS

# Sessions cut off (killed, a power cut): they play up to their last whole line, print the
# start of the whole session's trace, say where they stop and exit 0.
cutoff() {
    local name=$1 file=$2 after=$3
    "$gelarion" --replay "$file" >"$work/out" 2>"$work/err"
    local status=$?
    [ "$status" = 0 ] || fail "$name: exit status $status, expected 0: $(cat "$work/err")"
    grep -q "^gelarion: replay '$file' has no end line: the session was cut off after line $after," "$work/err" \
        || fail "$name: does not say where it was cut off: $(cat "$work/err")"
    cmp -s -n "$(wc -c <"$work/out")" "$work/out" "$work/replayed" \
        || { diff "$work/out" "$work/replayed" | head >&2; fail "$name: not the start of the session's trace"; }
}
while IFS='@' read -r name damage after; do
    [ -n "$name" ] || continue
    file=$work/cut
    eval "$damage"
    cutoff "$name" "$file" "$after"
done <<'ROWS'
no end line@grep -v '^end$' "$replay" >"$file"@26
cut mid-line@head -c "$(($(grep -b -m1 '^touch move 300 200' "$replay" | cut -d: -f1) + 9))" "$replay" >"$file"@18
cut right after a line@head -n 14 "$replay" >"$file"@14
cut right after begin@head -n 8 "$replay" >"$file"@8
ROWS
grep -q 'scene ChooseBunch' "$work/out" && fail "cut right after begin: played past its end"

# The runner's limits are the reader's: a wait the runner refuses is refused before anything
# runs, naming its line; one it runs plays. Each row: the wait, the exit status both give.
while IFS='|' read -r wait want; do
    [ -n "$wait" ] || continue
    { head -n 8 "$replay"; printf 'wait %s\nend\n' "$wait"; } >"$work/limit"
    "$gelarion" --replay "$work/limit" >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" = "$want" ] || fail "replay wait $wait: exit status $status, expected $want: $(cat "$work/err")"
    printf 'wait %s\n' "$wait" | "$gelarion" --headless >"$work/runner-out" 2>&1
    runner=$?
    [ "$runner" = "$want" ] || fail "runner wait $wait: exit status $runner, expected $want"
    if [ "$want" = 2 ]; then
        grep -q "^error: replay '$work/limit' line 9:" "$work/err" || fail "replay wait $wait: the error does not name line 9: $(cat "$work/err")"
        [ ! -s "$work/out" ] || fail "replay wait $wait: something ran before the refusal"
        grep -q '^error: line 1:' "$work/runner-out" || fail "runner wait $wait: no error for line 1"
    fi
done <<'ROWS'
86400|0
86400.001|2
100000|2
1e-400|2
.5|0
0|0
-1|2
1e400|2
0x10|2
ROWS
exit 0
