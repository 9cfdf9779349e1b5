#!/usr/bin/env bash
# Output that is lost is an error, never a success: the runner and --replay, printing to a full
# device, a closed descriptor or a small file system that fills up, say "error:" on standard
# error and exit with status 2. The same runs into an ordinary file exit 0.
#   lost_output.sh GELARION REPLAY
set -uo pipefail
gelarion=$1
replay=$2
work=$(mktemp -d)
mounted=
cleanup() {
    [ -n "$mounted" ] && umount "$work/small"
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*" >&2; exit 1; }

# Far more output than the small file system holds: the whole scene graph, again and again.
for _ in $(seq 80); do echo dump; done >"$work/dumps"
# The replay, then 300 trips away and back: about 20 KB of trace.
{ sed '/^end$/d' "$replay"; for _ in $(seq 300); do printf 'background\nwait 0.1\nforeground\nwait 0.1\n'; done; echo end; } \
    >"$work/long.replay"

# A full small file system: a 64 KiB tmpfs where mounting is allowed; else a file size limit
# of 16 KiB (writes past it fail with EFBIG once SIGXFSZ is ignored), which cuts the output the
# same way a full disk does.
mkdir "$work/small"
if mount -t tmpfs -o size=64k tmpfs "$work/small" 2>/dev/null; then
    mounted=yes
    head -c $((52 * 1024)) /dev/zero >"$work/small/filler"  # 12 KiB left
    small="full tmpfs"
else
    small="file size limit"
fi
echo "small file system: $small"

run() {  # how mode: run the runner (dumps) or the replay with its output sent `how`
    local how=$1 mode=$2
    local cmd=("$gelarion" --headless --script "$work/dumps")
    [ "$mode" = replay ] && cmd=("$gelarion" --replay "$work/long.replay")
    case $how in
        file)
            "${cmd[@]}" >"$work/out" || return
            # Everything arrived: the runner's last ready line, the replay's last trip.
            if [ "$mode" = replay ]; then
                [ "$(grep -c 'music pause' "$work/out")" = 301 ] || { echo "replay output incomplete" >&2; return 9; }
            else
                [ "$(grep -c '^ready$' "$work/out")" = 80 ] || { echo "runner output incomplete" >&2; return 9; }
            fi ;;
        devfull) "${cmd[@]}" >/dev/full ;;
        closed) "${cmd[@]}" >&- ;;
        small)
            if [ -n "$mounted" ]; then
                "${cmd[@]}" >"$work/small/out"
            else
                (trap '' XFSZ; ulimit -f 16; "${cmd[@]}" >"$work/out")
            fi ;;
    esac
}

# One row a case: where the output goes, runner or replay, the exit status wanted.
while read -r how mode want; do
    [ -n "$how" ] || continue
    run "$how" "$mode" 2>"$work/err"
    status=$?
    [ "$status" = "$want" ] || fail "$mode to $how: exit status $status, expected $want: $(cat "$work/err")"
    if [ "$want" = 2 ]; then
        grep -q '^error: cannot write the output' "$work/err" \
            || fail "$mode to $how: no error on standard error: $(cat "$work/err")"
    else
        [ ! -s "$work/err" ] || fail "$mode to $how: said $(cat "$work/err")"
    fi
    [ "$how" = small ] && [ -n "$mounted" ] && rm -f "$work/small/out"
done <<'ROWS'
file    runner 0
file    replay 0
devfull runner 2
devfull replay 2
closed  runner 2
closed  replay 2
small   runner 2
small   replay 2
ROWS
exit 0
