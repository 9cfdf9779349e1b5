#!/usr/bin/env bash
# The Debian package: built by cpack from the build tree, with its dependencies worked out from
# the libraries the game links, lintian without errors (its warnings are printed), and its files
# unpacked and run from another folder giving the build tree's trace and shot.
#   install_package.sh BUILD GELARION SCRIPT FONT
set -uo pipefail
build=$1 build_game=$2 script=$3 font=$4
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=run_same.sh
. "$here/run_same.sh"
for tool in cpack lintian dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || fail "$tool missing: scripts/deps.sh installs it"
done

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 \
    || fail "cpack failed: $(tail -n 20 "$work/cpack.log")"
deb=$(ls "$work"/out/gelarion_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package made: $(tail -n 20 "$work/cpack.log")"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libxml2 libc6 fonts-lobstertwo; do
    [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done
lintian "$deb" >"$work/lintian.log" 2>&1
grep -v 'running with root privileges' "$work/lintian.log" | sed 's/^/lintian: /'
! grep -q '^E: ' "$work/lintian.log" || fail "lintian reports errors"

dpkg-deb -x "$deb" "$work/root"
[ -x "$work/root/usr/games/gelarion" ] || fail "no usr/games/gelarion in the package"
# The package takes its font from fonts-lobstertwo, which it depends on: that file goes where
# the package would find it.
link=$work/root/usr/share/gelarion/fonts/LobsterTwo-Bold.otf
[ -L "$link" ] || fail "the package copies the font instead of linking fonts-lobstertwo's"
target=$(dirname "$link")/$(readlink "$link")
mkdir -p "$(dirname "$target")"
ln -s "$font" "$target"
run_build
run_same package "$work/root/usr/games/gelarion"
exit 0
