#!/usr/bin/env bash
# Breaks one file of a copy of the built asset pack and checks that the game refuses to start:
# exit status 3 and "error: asset 'NAME':" naming the file, before any scene.
#   broken_asset.sh GELARION PACK NAME MODE [RUN]
# RUN: headless (default), desktop (the window's path on SDL's dummy video driver, where the
# check runs while the video starts) or nodisplay (the desktop without a display: the pack is
# still what is said). The desktop's store must not be made for a broken pack.
# MODE: delete, truncate (to 8 bytes), garbage (text in place of the file), empty, directory,
# wrongsize (another picture's bytes), texture (a particle file naming a missing texture),
# escape (a manifest row naming a file outside the pack), id3cut (an ID3 tag longer than the
# sound), nan and infinity (a particle value that is no number), huge (a particle size of 100,000,
# clamped at load, must start); headercut (a picture cut after its header, which still reads),
# flipbyte (one byte of a picture's data changed), nosum (the manifest's size and hash of a
# picture left out); id3 (a whole ID3 tag before the sound) and intact (nothing broken) must
# start.
set -euo pipefail
gelarion=$1
pack=$2
name=$3
mode=$4
run=${5:-headless}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp -a "$pack/." "$dir/"
file="$dir/$name"
case "$mode" in
    delete) rm -f "$file" ;;
    truncate) truncate -s 8 "$file" ;;
    garbage) printf 'this is not what the name says, just some text\n' >"$file" ;;
    empty) : >"$file" ;;
    directory) rm -f "$file" && mkdir "$file" ;;
    wrongsize) cp "$dir/20_20.png" "$file" ;;
    escape) printf '../outside.png\tpng\t1x1\tshop\t0\tnot in the pack\n' >>"$file" ;;
    id3cut) { printf 'ID3\004\000\000\000\100\000\000'; cat "$pack/$name"; } >"$file" ;;
    id3) { printf 'ID3\004\000\000\000\000\000\040'; head -c 32 /dev/zero; cat "$pack/$name"; } >"$file" ;;
    texture) sed -i 's|<string>particle_[a-z]*\.png</string>|<string>no_such_texture.png</string>|' "$file" ;;
    nan | infinity)
        word=$([ "$mode" = nan ] && echo nan || echo inf)
        perl -0pi -e "s|(<key>startParticleSize</key>\\s*<real>)[^<]*|\${1}$word|" "$file"
        grep -q "<real>$word</real>" "$file" || { echo "no size to break in $name" >&2; exit 2; }
        ;;
    huge) perl -0pi -e 's|(<key>startParticleSize</key>\s*<real>)[^<]*|${1}100000|' "$file" ;;
    headercut)
        size=$(stat -c %s "$file")
        truncate -s $((size * 3 / 4)) "$file"
        ;;
    flipbyte)
        at=$(($(stat -c %s "$file") * 2 / 3))
        old=$(od -An -tu1 -j "$at" -N1 "$file" | tr -d ' ')
        printf "\\$(printf %03o $(((old + 1) % 256)))" | dd of="$file" bs=1 seek="$at" conv=notrunc status=none
        ;;
    nosum) grep -v "^${name}	sum	" "$pack/manifest.tsv" >"$dir/manifest.tsv" ;;
    intact) ;;
    *) echo "unknown mode $mode" >&2; exit 2 ;;
esac

set +e
case "$run" in
    headless) out=$("$gelarion" --headless --assets "$dir" </dev/null 2>&1) ;;
    desktop)
        out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$dir/data" \
            "$gelarion" --assets "$dir" --store "$dir/store/settings" --frames 2 </dev/null 2>&1)
        ;;
    nodisplay)
        out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME="$dir/data" \
            "$gelarion" --assets "$dir" --store "$dir/store/settings" </dev/null 2>&1)
        ;;
    *) echo "unknown run $run" >&2; exit 2 ;;
esac
status=$?
set -e
if [ "$mode" = intact ] || [ "$mode" = id3 ] || [ "$mode" = huge ]; then
    if [ "$status" != 0 ]; then
        echo "the pack ($mode '$name') does not start: status $status: $out" >&2
        exit 1
    fi
    exit 0
fi
if [ "$run" != headless ] && [ -e "$dir/store" ]; then
    echo "the store was made for a broken pack ($mode '$name', $run)" >&2
    exit 1
fi
if [ "$status" != 3 ]; then
    echo "status $status, expected 3 for $mode '$name'; output:" >&2
    echo "$out" | tail -n 20 >&2
    exit 1
fi
case "$out" in
    *"error: asset '$name':"*) ;;
    *) echo "no \"error: asset '$name':\" line; output: $out" >&2; exit 1 ;;
esac
case "$out" in
    *"scene "*) echo "a scene opened before the check: $out" >&2; exit 1 ;;
esac
echo "$out" | grep "error: asset"
