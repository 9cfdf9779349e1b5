#!/usr/bin/env bash
# The desktop game without a display: one line naming the display, a failing exit status, and
# no game running unseen (the timeout only catches that).
#   no_display.sh GELARION
set -uo pipefail
gelarion=$1
store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
# SDL's video start-up leaves D-Bus allocations to exit, which a sanitizer build would report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
check() {
    local want=$1
    shift
    out=$(env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "$@" timeout 20 "$gelarion" \
        --store "$store/settings" 2>&1 </dev/null)
    status=$?
    if [ "$status" = 0 ] || [ "$status" = 124 ]; then
        echo "exit status $status for: $*" >&2
        exit 1
    fi
    if [ "$(printf '%s\n' "$out" | wc -l)" != 1 ] || [[ "$out" != error:*"$want"* ]]; then
        echo "expected one error line naming $want, got: $out" >&2
        exit 1
    fi
}
check "DISPLAY" env -u DISPLAY
check '":99999"' env DISPLAY=:99999
