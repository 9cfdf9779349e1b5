#!/usr/bin/env bash
# Runs a command and passes only when it exits with the given status and says "error:".
#   expect_exit.sh STATUS COMMAND [ARGS...]
want=$1
shift
out=$("$@" </dev/null 2>&1)
status=$?
if [ "$status" != "$want" ]; then
    echo "exit status $status, expected $want: $out" >&2
    exit 1
fi
case "$out" in
    *error:*) exit 0 ;;
    *) echo "no error message: $out" >&2; exit 1 ;;
esac
