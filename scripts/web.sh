#!/usr/bin/env bash
# The browser version of the game, built with Debian's emscripten into build-web/site (index.html,
# game.js, game.wasm and the asset pack game.data made by the native build).
#   scripts/web.sh build          builds it
#   scripts/web.sh serve [PORT]   builds it and serves it on http://127.0.0.1:PORT/ (default 8080)
#   scripts/web.sh bench          builds it and measures the loading budgets (web/bench/budget.mjs),
#                                 a still and a busy screen's cost (web/bench/frames.mjs) and where
#                                 a busy frame's time goes (web/bench/frame-trace.mjs)
#   scripts/web.sh test [NAME..]  builds it, runs the unit tests of engine/web natively under the
#                                 sanitizers, then the browser tests in Debian's chromium (only
#                                 web/tests/NAME.test.mjs when names are given), then the headers,
#                                 loading and offline tests again with the site behind nginx
#                                 (web/nginx/gelarion.conf)
#   scripts/web.sh unit           only the unit tests, built incrementally
#   scripts/web.sh browser [NAME..]  only the browser tests, on the page as last built
# Everything it makes, the npm package cache included, stays in build-web/. A folder already
# configured is not configured again (its build notices a changed CMakeLists by itself), and
# the browser tests run side by side, as many as GELARION_JOBS (default: the cores this process
# may use) allows at two cores each.
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache keys on paths below the checkout, so every checkout shares one cache.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
root=$(pwd)
out=$root/build-web
jobs=${GELARION_JOBS:-$(nproc)}
# Debian's emscripten finds its JavaScript tools (acorn) in Debian's Node.js module folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

need_tools() {
    local missing=()
    for tool in emcmake em++ node npm; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    [ -e /usr/share/nodejs/acorn ] || missing+=("acorn")
    if [ "${1:-}" = browser ] && ! command -v chromium >/dev/null && ! command -v chromium-browser >/dev/null \
        && [ -z "${GELARION_CHROMIUM:-}" ]; then
        missing+=("chromium")
    fi
    if [ ${#missing[@]} -gt 0 ]; then
        echo "web: missing ${missing[*]}; install them: apt-get install -y emscripten node-acorn chromium nodejs npm" >&2
        exit 1
    fi
}

build() {
    scripts/deps.sh
    need_tools
    # The asset pack comes from the native build.
    [ -f build/build.ninja ] || cmake --preset default >/dev/null
    cmake --build --preset default -j "$jobs" --target assets
    [ -f "$out/build.ninja" ] ||
        emcmake cmake -G Ninja -S web -B "$out" -DCMAKE_BUILD_TYPE=Release -DGELARION_ASSET_DIR="$root/build/assets" >/dev/null
    cmake --build "$out" -j "$jobs"
}

unit_tests() {
    [ -f "$out/unit-asan/build.ninja" ] ||
        cmake -G Ninja -S web -B "$out/unit-asan" -DCMAKE_BUILD_TYPE=Debug -DGELARION_SANITIZE=ON >/dev/null
    cmake --build "$out/unit-asan" -j "$jobs"
    ctest --test-dir "$out/unit-asan" -j "$jobs" --output-on-failure
}

e2e=$out/e2e
# The test package is run from a copy in the build tree, so node_modules lives there too.
browser_package() {
    need_tools browser
    mkdir -p "$e2e"
    rm -rf "$e2e/tests" "$e2e/bench" "$e2e/nginx"
    cp web/package.json web/package-lock.json web/serve.mjs "$e2e/"
    cp -r web/tests "$e2e/tests"
    cp -r web/bench "$e2e/bench"
    cp -r web/nginx "$e2e/nginx"
    [ -d "$e2e/node_modules/playwright-core" ] && cmp -s web/package-lock.json "$e2e/.installed-lock" ||
        { (cd "$e2e" && npm ci --no-audit --no-fund --cache "$out/npm-cache" --loglevel=error) &&
          cp web/package-lock.json "$e2e/.installed-lock"; }
}

browser_tests() {
    browser_package
    local files=() name
    for name in "$@"; do
        [ -f "web/tests/$name.test.mjs" ] || { echo "web: no browser test web/tests/$name.test.mjs" >&2; exit 2; }
        files+=("$e2e/tests/$name.test.mjs")
    done
    [ ${#files[@]} -gt 0 ] || files=("$e2e"/tests/*.test.mjs)
    [ -f "$out/site/index.html" ] || { echo "web: no page in $out/site: scripts/web.sh build" >&2; exit 1; }
    # Each test file has a chromium of its own, which draws in software: about two cores each.
    local concurrency=$((jobs / 2))
    [ "$concurrency" -ge 1 ] || concurrency=1
    # The same page behind nginx as it ships: what it sends, loading and playing offline.
    local behind=()
    for name in headers loading pwa; do
        [ $# -eq 0 ] || [[ " $* " == *" $name "* ]] && behind+=("$e2e/tests/$name.test.mjs")
    done
    # The tests wait on the game's frames and trace, never on the clock; these limits only stop a
    # test that hangs, and are sized for a loaded 2-core machine.
    run_node_tests() {
        GELARION_WEB_SITE="$out/site" GELARION_NATIVE="$root/build/gelarion" \
            timeout 3600 node --test --test-concurrency="$1" --test-timeout=600000 "${@:2}"
    }
    if [ ${#behind[@]} -eq 0 ]; then
        GELARION_WEB_SHOTS="$out/shots" run_node_tests "$concurrency" "${files[@]}"
    elif [ "$concurrency" -lt 2 ]; then
        GELARION_WEB_SHOTS="$out/shots" run_node_tests 1 "${files[@]}"
        GELARION_WEB_SERVER=nginx GELARION_WEB_SHOTS="$out/shots/nginx" run_node_tests 1 "${behind[@]}"
    else
        # Side by side: one of the runs behind nginx, the rest on serve.mjs.
        local status=0 pid
        GELARION_WEB_SERVER=nginx GELARION_WEB_SHOTS="$out/shots/nginx" \
            run_node_tests 1 "${behind[@]}" > "$out/nginx-tests.log" 2>&1 &
        pid=$!
        GELARION_WEB_SHOTS="$out/shots" run_node_tests $((concurrency - 1)) "${files[@]}" || status=1
        wait "$pid" || status=1
        echo "web: behind nginx:"
        cat "$out/nginx-tests.log"
        [ "$status" -eq 0 ] || { echo "web: browser tests FAILED" >&2; return 1; }
    fi
    echo "web: screenshots in $out/shots"
}

case "${1:-build}" in
    build)
        build
        echo "web: built $out/site"
        ;;
    serve)
        port=${2:-8080}
        build
        exec node web/serve.mjs "$out/site" "$port"
        ;;
    bench)
        build
        browser_package
        GELARION_WEB_SITE="$out/site" timeout 900 node "$e2e/bench/budget.mjs"
        GELARION_WEB_SITE="$out/site" timeout 900 node "$e2e/bench/frames.mjs"
        GELARION_WEB_SITE="$out/site" timeout 900 node "$e2e/bench/frame-trace.mjs"
        ;;
    test)
        shift
        build
        # The browser's replays are run again by the native game.
        cmake --build --preset default -j "$jobs" --target gelarion
        unit_tests
        browser_tests "$@"
        ;;
    unit)
        unit_tests
        ;;
    browser)
        shift
        browser_tests "$@"
        ;;
    *)
        echo "usage: scripts/web.sh [build | serve [PORT] | bench | test [NAME..] | unit | browser [NAME..]]" >&2
        exit 2
        ;;
esac
