#!/usr/bin/env bash
# A shot at --scale N has N times the window's points in pixels each way, and dump prints the
# same at both scales.
#   scale_shot.sh GELARION WORKDIR
set -euo pipefail
gelarion=$1
dir=$2
mkdir -p "$dir"
# The width and height in a PNG's header (bytes 16..23, big-endian).
png_size() {
    local w h
    w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    echo "${w}x${h}"
}
fail=0
for window in 1024x768 1136x640 333x250; do
    for scale in 1 2; do
        out="$dir/shot-$window-$scale.png"
        rm -f "$out"
        printf 'wait 2\ndump\nshot %s\n' "$out" |
            "$gelarion" --headless --window "$window" --scale "$scale" >"$dir/dump-$window-$scale.txt"
        w=${window%x*}
        h=${window#*x}
        want="$((w * scale))x$((h * scale))"
        got=$(png_size "$out")
        if [ "$got" != "$want" ]; then
            echo "--window $window --scale $scale: shot is $got pixels, expected $want" >&2
            fail=1
        fi
    done
    if ! cmp -s "$dir/dump-$window-1.txt" "$dir/dump-$window-2.txt"; then
        echo "--window $window: dump differs between --scale 1 and 2" >&2
        diff "$dir/dump-$window-1.txt" "$dir/dump-$window-2.txt" | head -n 10 >&2
        fail=1
    fi
    grep -q '^node ' "$dir/dump-$window-1.txt" || { echo "no dump at $window" >&2; fail=1; }
done
exit $fail
