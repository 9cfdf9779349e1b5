#!/usr/bin/env bash
# Installs the Debian packages the build needs, or says exactly which apt-get line is missing.
set -euo pipefail

packages=(
    cmake ninja-build ccache g++ make pkg-config clang-format clang-tidy
    libgtest-dev libbenchmark-dev
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libjpeg62-turbo-dev
    libxml2-dev libstb-dev libcairo2-dev
    sox libsox-fmt-mp3 lame fonts-lobstertwo
    xvfb xauth xdotool
    emscripten node-acorn chromium pngquant
    nginx libnginx-mod-http-brotli-static util-linux
)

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
