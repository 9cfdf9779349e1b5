#!/usr/bin/env bash
# How much the play command installs against the test command, as on a machine with nothing
# installed: apt-get --simulate against an empty package status resolves each set with every
# dependency (no Recommends, as the scripts install), and the candidates' Installed-Size adds
# up. Packages every Debian system has (priority required) are left out. Reports only.
#   scripts/measure-deps.sh
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/status"
resolve() {
    apt-get --simulate -o Dir::State::status="$work/status" install --no-install-recommends "$@" \
        2>/dev/null | awk '/^Inst / {print $2}' | sort -u
}
# Package names on stdin: how many, and their installed size in MB (Installed-Size is KiB).
measure() {
    xargs apt-cache show --no-all-versions 2>/dev/null |
        awk '/^Installed-Size:/ {size = $2} /^Priority:/ {pr = $2}
             /^$/ {if (size != "" && pr != "required") {n++; s += size}; size = ""; pr = ""}
             END {printf "%d packages, %.0f MB", n, s / 1024}'
}
resolve $(scripts/deps.sh --list play) >"$work/play"
resolve $(scripts/deps.sh --list) >"$work/all"
echo "play set (scripts/deps.sh play): $(measure <"$work/play")"
echo "full set (scripts/deps.sh):      $(measure <"$work/all")"
echo "left out of the play set:        $(comm -13 "$work/play" "$work/all" | measure)"
