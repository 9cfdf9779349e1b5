#!/usr/bin/env bash
# The project's commands leave the player's data folder alone: the test command gives every
# test a data folder in the build tree, and the measuring script keeps its sessions in one of
# its own. Run as a player's account would be: a home whose data folder holds progress and a
# replay, and no XDG_DATA_HOME; afterwards that folder must be exactly as it was.
#   player_data.sh SOURCE BUILD
set -uo pipefail
source=$1 build=$2
fail() { echo "$*" >&2; exit 1; }
case ${XDG_DATA_HOME:-} in
    "$build"/*) ;;
    *) fail "the tests run with XDG_DATA_HOME='${XDG_DATA_HOME:-}', not a folder of the build tree" ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/home
mkdir -p "$home/.local/share/gelarion/replays"
printf 'gelarion-replay 1\n# the player'"'"'s own\n' >"$home/.local/share/gelarion/replays/20260101-120000-1.replay"
printf 'a saved game\n' >"$home/.local/share/gelarion/settings"
snapshot() { (cd "$home/.local/share" && find . -print0 | sort -z | xargs -0 ls -ld --time-style=+%s.%N; find . -type f -print0 | sort -z | xargs -0 md5sum); }
before=$(snapshot)
# The measuring script's quickest measure: five launches of the game's window.
env -u XDG_DATA_HOME HOME="$home" "$source/scripts/measure-desktop.sh" "$build" firstframe \
    >"$work/measure.log" 2>&1 || fail "measure-desktop.sh failed: $(tail -n 20 "$work/measure.log")"
grep -q '^game: frames ' "$work/measure.log" || fail "the game did not run: $(cat "$work/measure.log")"
[ "$(snapshot)" = "$before" ] || { diff <(echo "$before") <(snapshot) >&2; fail "the player's data folder changed"; }
exit 0
