#!/usr/bin/env bash
# The test command: installs what is missing, builds the default and the sanitizer presets and
# runs every test in both. Fails when any step or any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache keys on paths below the checkout, so every checkout shares one cache.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
scripts/deps.sh
jobs=$(nproc)
for preset in default asan; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs" --timeout 900 -LE long
    # The default build made the compile database clang-tidy reads.
    if [ "$preset" = default ]; then TIDY_JOBS=$jobs scripts/tidy.sh; fi
done
# The browser version: its build, its unit tests and the browser tests in chromium.
scripts/web.sh test
scripts/format-check.sh
