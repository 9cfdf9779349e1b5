#!/usr/bin/env bash
# Installs the Debian packages a command needs, or says exactly which apt-get line is missing.
#   scripts/deps.sh play    what building and playing the desktop game needs (scripts/play.sh)
#   scripts/deps.sh         everything: the tests, the tools, the browser build, the packaging
#   scripts/deps.sh --list [play]   prints the package names instead
set -euo pipefail

# The compiler and the build, the libraries the game links, and what the asset generator uses
# (cairo to paint, sox and lame for the sounds, the font).
play=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libjpeg62-turbo-dev libdeflate-dev zlib1g-dev
    libxml2-dev libstb-dev libcairo2-dev
    sox libsox-fmt-mp3 lame fonts-lobstertwo
)
# The rest of the test command: shared compile cache, formatting and lint, clang with libFuzzer
# for the fuzz build, the test and benchmark libraries, a virtual display, the browser build and its browser, and the install checks.
develop=(
    ccache make clang-format clang-tidy clang libclang-rt-dev
    libgtest-dev libbenchmark-dev
    xvfb xauth xdotool x11-utils
    emscripten node-acorn chromium pngquant
    nginx libnginx-mod-http-brotli-static util-linux
    desktop-file-utils appstream lintian dpkg-dev file man-db
)

list=false
if [ "${1:-}" = --list ]; then list=true; shift; fi
case ${1:-all} in
    play) packages=("${play[@]}") ;;
    all) packages=("${play[@]}" "${develop[@]}") ;;
    *) echo "usage: scripts/deps.sh [--list] [play]" >&2; exit 2 ;;
esac
if $list; then printf '%s\n' "${packages[@]}"; exit 0; fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || true
    $line
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    sudo -n apt-get update -qq || true
    sudo -n $line
else
    echo "missing packages; run as root: $line" >&2
    exit 1
fi
