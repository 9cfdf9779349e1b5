#!/usr/bin/env bash
# The play command: installs what is missing, builds, and starts the game window.
# Options after the command go to the game, e.g. scripts/play.sh --window 1136x640
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache keys on paths below the checkout, so every checkout shares one cache.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target gelarion
exec build/gelarion "$@"
