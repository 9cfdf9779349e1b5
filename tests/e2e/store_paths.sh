#!/usr/bin/env bash
# The runner's --store: a folder or a newer version is refused with exit status 2 and left as it
# is, a second game on a store in use is refused while the first goes on saving, a damaged store's
# log line is in the trace, and a link is written through.
#   store_paths.sh GELARION
set -euo pipefail
gelarion=$1
dir=$(mktemp -d)
first_pid=
cleanup() {
    [ -n "$first_pid" ] && kill "$first_pid" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT

fail() { echo "$*" >&2; exit 1; }

# What is in the folder (the lock file and the runner's output aside), and the store's bytes.
snapshot() {
    (cd "$dir" && find . ! -name '*.lock' ! -name out -printf '%p %y %s %i\n' | sort)
    if [ -f "$1" ]; then md5sum <"$1"; fi
}

# expect_refusal NAME STORE WANT-IN-THE-MESSAGE
expect_refusal() {
    local name=$1 store=$2 want=$3 before after status
    before=$(snapshot "$store")
    set +e
    printf 'wait 0.1\n' | "$gelarion" --headless --store "$store" >"$dir/out" 2>&1
    status=$?
    set -e
    [ "$status" = 2 ] || fail "$name: exit status $status, expected 2: $(cat "$dir/out")"
    grep -q "^error: .*$want" "$dir/out" || fail "$name: no error saying '$want': $(cat "$dir/out")"
    after=$(snapshot "$store")
    [ "$before" = "$after" ] || fail "$name: the store changed:
$before
---
$after"
}

mkdir "$dir/folder"
echo kept >"$dir/folder/inside"
expect_refusal folder "$dir/folder" "is a directory"

printf 'gelarion-settings 2\nint valuecoin 1200\nend 1\n' >"$dir/newer"
expect_refusal newer "$dir/newer" "comes from a newer version of Gelarion"

# A damaged store: moved aside, and the log line saying so is in the trace.
printf 'not a settings file\n' >"$dir/damaged"
printf 'wait 0.1\n' | "$gelarion" --headless --store "$dir/damaged" >"$dir/out" 2>&1
grep -q "^0.000 log settings file $dir/damaged is damaged" "$dir/out" ||
    fail "no damage line in the trace: $(head -5 "$dir/out")"

# Two games on one store: the second is refused, the first goes on saving.
fifo="$dir/commands"
mkfifo "$fifo"
"$gelarion" --headless --store "$dir/shared" --script "$fifo" >"$dir/first.out" 2>&1 &
first_pid=$!
exec 3>"$fifo"
echo "wait 0.1" >&3
for _ in $(seq 100); do grep -q '^ready' "$dir/first.out" && break; sleep 0.1; done
grep -q '^ready' "$dir/first.out" || fail "the first game did not start"
set +e
printf 'wait 0.1\n' | "$gelarion" --headless --store "$dir/shared" >"$dir/second.out" 2>&1
status=$?
set -e
[ "$status" = 2 ] || fail "second game: exit status $status, expected 2"
grep -q "^error: the progress in $dir/shared is in use by another game" "$dir/second.out" ||
    fail "second game: $(cat "$dir/second.out")"
# The first game taps Play and the machine choice's first card: a write after the refusal.
{ echo "wait 3"; echo "tap 880 205"; echo "wait 4"; echo "store"; echo "quit"; } >&3
exec 3>&-
wait "$first_pid"
first_pid=
grep -q '^IsFirstAttttttt=1' "$dir/first.out" || fail "first game: $(tail -5 "$dir/first.out")"
grep -q 'int IsFirstAttttttt 1' "$dir/shared" || fail "the first game's save is not on disk"

# A link is written through; it stays a link.
mkdir "$dir/real"
ln -s real/settings "$dir/link"
printf 'wait 0.1\n' | "$gelarion" --headless --store "$dir/link" >/dev/null 2>&1
[ -L "$dir/link" ] || fail "the link was replaced"
grep -q 'bool IsFirstTime true' "$dir/real/settings" || fail "nothing written through the link"
# The desktop game refuses before any window: with no display it says so on standard error.
if [ "${GELARION_DESKTOP:-1}" = 1 ]; then
    set +e
    env -u DISPLAY -u WAYLAND_DISPLAY "$gelarion" --store "$dir/newer" --frames 1 >"$dir/out" 2>&1
    status=$?
    set -e
    [ "$status" = 2 ] || fail "desktop: exit status $status, expected 2: $(cat "$dir/out")"
    grep -q "comes from a newer version of Gelarion" "$dir/out" || fail "desktop: $(cat "$dir/out")"
fi
