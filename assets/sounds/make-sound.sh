#!/usr/bin/env bash
# Renders one sound of the pack: runs a recipe from this folder (RECIPE.sh, which defines
# render OUT.wav) with sox, encodes the result with lame, and moves the MP3 into place only
# when every step succeeded.  Usage: make-sound.sh RECIPE OUT.mp3 "ASSET NAME"
set -eEuo pipefail
recipe=$1
out=$2
asset=$3

need() {
    if ! command -v "$1" >/dev/null 2>&1; then
        echo "asset '$asset': needs the tool '$1' (Debian package $2):" \
             "apt-get install $2, or run scripts/deps.sh" >&2
        exit 1
    fi
}
need sox sox
need lame lame

here=$(cd "$(dirname "$0")" && pwd)
if [[ ! -f $here/$recipe.sh ]]; then
    echo "asset '$asset': its recipe $here/$recipe.sh is missing" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'echo "asset '"'"'$asset'"'"': recipe $recipe.sh failed (line $LINENO: $BASH_COMMAND)" >&2' ERR

# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck disable=SC1090
source "$here/$recipe.sh"
WORK=$work
render "$work/sound.wav"
lame --quiet --noreplaygain -b 128 "$work/sound.wav" "$work/sound.mp3"
mv -f "$work/sound.mp3" "$out.tmp"
mv -f "$out.tmp" "$out"
