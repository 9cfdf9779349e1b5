#!/usr/bin/env bash
# The benchmark command: installs what is missing, builds the benchmarks optimised in
# build-bench/ and runs them. Arguments go to the benchmark program, e.g.
#   scripts/bench.sh --benchmark_filter=Day15
# Benchmarks report figures only; they are not part of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache keys on paths below the checkout, so every checkout shares one cache.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
scripts/deps.sh
cmake -G Ninja -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc)" --target gelarion_bench
# Whatever a benchmark would keep stays out of the player's data folder.
export XDG_DATA_HOME=$PWD/build-bench/data
exec build-bench/bench/gelarion_bench "$@"
