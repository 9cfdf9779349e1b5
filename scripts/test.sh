#!/usr/bin/env bash
# The test command.
#   scripts/test.sh         everything CI runs: installs what is missing, builds the default and
#                           the sanitizer presets, runs every test in both, builds the fuzz
#                           targets, clang-tidy, the browser build and its tests, the format
#                           check. Independent steps run side by side; each writes its log to
#                           build/test-logs/STEP.log.
#   scripts/test.sh quick   the loop while editing: the incremental default build, the native
#                           tests not labelled slow, clang-tidy on the files changed since the
#                           main branch, and the format check.
# GELARION_JOBS sets the parallel jobs of every step (default: the cores this process may use);
# GELARION_TEST_TOGETHER=0 runs the steps after the default build one at a time (the default
# below 6 jobs), 1 side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache keys on paths below the checkout, so every checkout shares one cache.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
jobs=${GELARION_JOBS:-$(nproc)}
export GELARION_JOBS=$jobs
logs=build/test-logs
started=$SECONDS

say() { printf 'test: %s (%ds)\n' "$*" $((SECONDS - started)); }

# Runs one named step with its output in $logs/NAME.log; prints its outcome and, on failure,
# the end of its log. Returns the step's status.
step() {
    local name=$1 t0=$SECONDS status=0
    shift
    "$@" >"$logs/$name.log" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then
        printf 'test: %-14s passed in %ds\n' "$name" $((SECONDS - t0))
    else
        printf 'test: %-14s FAILED (status %d) after %ds; the end of %s:\n' \
            "$name" "$status" $((SECONDS - t0)) "$logs/$name.log"
        tail -n 150 "$logs/$name.log" | sed 's/^/    /'
    fi
    return "$status"
}

configure() {
    cmake --preset "$1" >/dev/null
}

default_tests() { ctest --preset default -j "$jobs" --timeout 900 -LE long; }
# Steps run in a `||` context, where set -e does not stop them: chain with &&.
asan_build_and_tests() {
    cmake --build --preset asan -j "$jobs" && ctest --preset asan -j "$jobs" --timeout 900 -LE long
}
tidy_all() { TIDY_JOBS=$jobs scripts/tidy.sh; }
# The libFuzzer targets, built so they can't rot; their seed corpora run in both presets' tests.
fuzz_build() { configure fuzz && cmake --build --preset fuzz -j "$jobs"; }
web_all() { scripts/web.sh test; }

# The files changed since this branch left the main branch, committed or not.
changed_files() {
    local base
    base=$(git merge-base HEAD main 2>/dev/null || git merge-base HEAD origin/main 2>/dev/null ||
        git rev-parse HEAD)
    { git diff --name-only "$base" -- ; git ls-files --others --exclude-standard; } | sort -u
}

quick() {
    mkdir -p "$logs"
    [ -f build/build.ninja ] || configure default
    say "building the default preset"
    cmake --build --preset default -j "$jobs"
    say "native tests not labelled slow"
    ctest --preset default -j "$jobs" --timeout 300 -LE 'slow|long' 2>&1 | tail -n 25
    [ "${PIPESTATUS[0]}" -eq 0 ]
    local sources=()
    local f
    while IFS= read -r f; do
        [ -f "$f" ] && sources+=("$f")
    done < <(changed_files | grep -E '^(engine|game|app|tests|bench|fuzz|assets)/.*\.cpp$' || true)
    if [ ${#sources[@]} -gt 0 ]; then
        say "clang-tidy on ${#sources[@]} changed file(s)"
        TIDY_JOBS=$jobs scripts/tidy.sh build "${sources[@]}"
    else
        say "clang-tidy: no changed sources"
    fi
    scripts/format-check.sh
    say "quick loop passed"
}

full() {
    scripts/deps.sh
    mkdir -p "$logs"
    # A misformatted file fails in a second, before any build.
    step format scripts/format-check.sh
    configure default
    configure asan
    step build cmake --build --preset default -j "$jobs"
    # Everything below needs only the default build. The sanitizer build and clang-tidy are
    # pure CPU; the browser steps spend much of their time waiting on chromium and node. Side by
    # side they fill a machine with cores to spare; on a small one (fewer than 6 jobs) they only
    # slow each other down, so they run one after another there, and the browser tests get the
    # machine to themselves. GELARION_TEST_TOGETHER=1 or 0 chooses.
    local together=${GELARION_TEST_TOGETHER:-}
    if [ -z "$together" ]; then
        if [ "$jobs" -ge 6 ]; then together=1; else together=0; fi
    fi
    local pids=() status=0 pair
    for pair in default-tests:default_tests tidy:tidy_all asan:asan_build_and_tests \
        fuzz:fuzz_build web:web_all; do
        if [ "$together" = 1 ]; then
            step "${pair%%:*}" "${pair#*:}" &
            pids+=($!)
        else
            step "${pair%%:*}" "${pair#*:}" || status=1
        fi
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || status=1
    done
    if [ "$status" -ne 0 ]; then
        say "FAILED"
        exit 1
    fi
    say "every step passed"
}

case "${1:-full}" in
    full) full ;;
    quick) quick ;;
    *)
        echo "usage: scripts/test.sh [quick]" >&2
        exit 2
        ;;
esac
