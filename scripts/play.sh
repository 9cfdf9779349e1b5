#!/usr/bin/env bash
# The play command: installs what building and playing needs (scripts/deps.sh play), builds the
# game and its pack, and starts the game window. GELARION_JOBS sets how many compiles run at
# once (default: every core). Options after the command go to the game, e.g.
#   scripts/play.sh --window 1136x640
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache keys on paths below the checkout, so every checkout shares one cache.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
scripts/deps.sh play
cmake --preset default >/dev/null
cmake --build --preset default -j "${GELARION_JOBS:-$(nproc)}" --target gelarion
exec build/gelarion "$@"
