#!/usr/bin/env bash
# A script line past 1 MiB is an error (exit status 2) whose message quotes only the line's
# start, whether the line ends or the input does; a line of exactly 1 MiB is still read.
#   long_line.sh GELARION
set -euo pipefail
gelarion=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

check() {  # NAME BYTES-AFTER-THE-COMMAND WITH-NEWLINE WANT-STATUS
    local name=$1 size=$2 newline=$3 want=$4
    {
        printf 'wait 0.1\n'
        printf '#'
        head -c "$size" /dev/zero | tr '\0' 'x'
        [ "$newline" = yes ] && printf '\n'
        printf 'wait 0.1\n'
    } >"$dir/$name.script"
    set +e
    "$gelarion" --headless --script "$dir/$name.script" >"$dir/$name.out" 2>&1
    local status=$?
    set -e
    if [ "$status" != "$want" ]; then
        echo "$name: exit status $status, expected $want" >&2
        tail -c 400 "$dir/$name.out" >&2
        exit 1
    fi
    local longest
    longest=$(awk '{ if (length($0) > m) m = length($0) } END { print m + 0 }' "$dir/$name.out")
    if [ "$longest" -gt 200 ]; then
        echo "$name: an output line of $longest characters" >&2
        exit 1
    fi
    if [ "$want" = 2 ]; then
        grep -qx "error: line 2: longer than 1048576 bytes: '#x\{79\}\.\.\.'" "$dir/$name.out" || {
            echo "$name: no error quoting the line's start:" >&2
            tail -n 3 "$dir/$name.out" >&2
            exit 1
        }
    fi
}

check exactly_the_limit $((1048576 - 1)) yes 0
check one_byte_over 1048576 yes 2
check ten_mebibytes $((10 * 1048576)) yes 2
check over_the_limit_at_the_end 2097152 no 2
