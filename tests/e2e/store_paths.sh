#!/usr/bin/env bash
# The runner's --store: a folder, a newer version or a lock that cannot be taken is refused with
# exit status 2 and left as it is, a path through linked folders reads and writes where the
# kernel opens it, a second game on a store in use is refused while the first goes on saving, a damaged store's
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

# What is in the folder (the runner's output aside; lock files included: a refused store leaves
# nothing new beside it), and the store's bytes.
snapshot() {
    (cd "$dir" && find . ! -name out -printf '%p %y %s %i\n' | sort)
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

# One row a case, '@' between the fields: the name, how the store is made (in $dir, the store
# at $dir/$name), what the refusal says. Each store is refused, left as it was, nothing new
# beside it.
while IFS='@' read -r name make want; do
    [ -n "$name" ] || continue
    store=$dir/$name
    eval "$make"
    expect_refusal "$name" "$store" "$want"
done <<'ROWS'
folder@mkdir "$store" && echo kept >"$store/inside"@is a directory
newer@printf 'gelarion-settings 2\nint valuecoin 1200\nend 1\n' >"$store"@comes from a newer version of Gelarion
lockfolder@printf 'gelarion-settings 1\nint valuecoin 5\nend 1\n' >"$store" && mkdir "$store.lock"@cannot be locked against a second game
locklink@printf 'gelarion-settings 1\nint valuecoin 5\nend 1\n' >"$store" && ln -s elsewhere "$store.lock"@cannot be locked against a second game
ROWS

# A relative link through a linked folder: rel/a is rel/x/y, so rel/a/settings -> ../real is
# rel/x/real, where the kernel reads it; rel/real is another file and stays as it is.
mkdir -p "$dir/rel/x/y"
ln -s x/y "$dir/rel/a"
printf 'gelarion-settings 1\nbool IsFirstTime true\nint valuecoin 1234\nend 2\n' >"$dir/rel/x/real"
ln -s ../real "$dir/rel/x/y/settings"
printf 'gelarion-settings 1\nint valuecoin 1\nend 1\n' >"$dir/rel/real"
(cd "$dir" && printf 'store\n' | "$gelarion" --headless --store rel/a/settings --set scorevalue=7) >"$dir/out" 2>&1 \
    || fail "relative link: $(cat "$dir/out")"
grep -q '^valuecoin=1234$' "$dir/out" || fail "relative link: read another file: $(grep valuecoin "$dir/out")"
grep -q 'int scorevalue 7' "$dir/rel/x/real" || fail "relative link: not written where the kernel reads"
[ "$(cat "$dir/rel/real")" = "$(printf 'gelarion-settings 1\nint valuecoin 1\nend 1')" ] \
    || fail "relative link: another file was written"
[ -e "$dir/rel/x/real.lock" ] && [ ! -e "$dir/rel/real.lock" ] || fail "relative link: the lock is not beside the file written"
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
    # A lock that cannot be taken: refused as a store in use is.
    set +e
    env -u DISPLAY -u WAYLAND_DISPLAY "$gelarion" --store "$dir/lockfolder" --frames 1 >"$dir/out" 2>&1
    status=$?
    set -e
    [ "$status" = 2 ] || fail "desktop, lock folder: exit status $status, expected 2: $(cat "$dir/out")"
    grep -q "cannot be locked against a second game" "$dir/out" || fail "desktop, lock folder: $(cat "$dir/out")"
fi
