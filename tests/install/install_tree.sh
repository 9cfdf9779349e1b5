#!/usr/bin/env bash
# cmake --install into a temporary prefix: the desktop entry and the metainfo pass the desktop's
# validators, the icons have their sizes, the manual page reads without warnings; the tree is
# moved and its game run from another folder gives the build tree's trace and shot; its window
# carries the icon and the desktop entry's name; without its pack it says where it looked.
#   install_tree.sh BUILD GELARION SCRIPT APP_ID
set -uo pipefail
build=$1 build_game=$2 script=$3 app=$4
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=run_same.sh
. "$here/run_same.sh"
for tool in desktop-file-validate appstreamcli file man xvfb-run xdotool xprop; do
    command -v "$tool" >/dev/null || fail "$tool missing: scripts/deps.sh installs it"
done

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 \
    || fail "cmake --install failed: $(tail -n 20 "$work/install.log")"
p=$work/prefix
[ -x "$p/bin/gelarion" ] || fail "no bin/gelarion"
[ -f "$p/share/gelarion/manifest.tsv" ] || fail "no pack in share/gelarion"
desktop-file-validate "$p/share/applications/$app.desktop" || fail "desktop-file-validate failed"
grep -qx "Icon=$app" "$p/share/applications/$app.desktop" || fail "the desktop entry names another icon"
appstreamcli validate --no-net "$p/share/metainfo/$app.metainfo.xml" >"$work/as.log" 2>&1 \
    || fail "appstreamcli validate: $(cat "$work/as.log")"
for size in 16 22 24 32 48 64 128 256 512; do
    icon=$p/share/icons/hicolor/${size}x$size/apps/$app.png
    file "$icon" | grep -q "PNG image data, $size x $size," || fail "icon $icon: $(file "$icon")"
done
warnings=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$p/share/man/man6/gelarion.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page: $warnings"

# Moved as a whole, run from another folder: the same trace and shot as the build tree's.
mv "$p" "$work/moved"
run_build
run_same installed "$work/moved/bin/gelarion"

# The window: the icon, and the desktop entry's name as its class, which docks group by.
cat >"$work/window.sh" <<'WINDOW'
gelarion=$1 work=$2 app=$3
export XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy
"$gelarion" --store "$work/settings" --frames 100000 >/dev/null 2>"$work/window.err" &
pid=$!
wid=$(timeout 60 xdotool search --sync --pid "$pid" | head -n 1)
[ -n "$wid" ] && xprop -id "$wid" WM_CLASS _NET_WM_ICON >"$work/window.props"
kill "$pid"
wait "$pid"
WINDOW
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/window.sh" "$work/moved/bin/gelarion" "$work" "$app"
[ -s "$work/window.props" ] || fail "no window: $(cat "$work/window.err")"
grep -qx "WM_CLASS(STRING) = \"$app\", \"$app\"" "$work/window.props" \
    || fail "window class: $(grep WM_CLASS "$work/window.props")"
grep -q "Icon (128 x 128)" "$work/window.props" || fail "the window has no 128x128 icon"

# Without its pack the game stops at once, naming where it looked.
mv "$work/moved/share/gelarion" "$work/pack-away"
out=$("$work/moved/bin/gelarion" --headless </dev/null 2>&1)
status=$?
[ "$status" = 3 ] || fail "without a pack: exit status $status, expected 3: $out"
[[ "$out" == *"$work/moved/share/gelarion"* ]] || fail "without a pack, no word of where: $out"
exit 0
