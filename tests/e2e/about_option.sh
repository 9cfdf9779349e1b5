#!/usr/bin/env bash
# --help and --version: exit status 0, nothing on standard error, and standard output holding
# every given pattern (extended regular expressions, each matched against some line).
#   about_option.sh 'PATTERN;PATTERN...' GELARION ARGS...
patterns=$1
shift
err=$(mktemp)
trap 'rm -f "$err"' EXIT
out=$("$@" </dev/null 2>"$err")
status=$?
[ "$status" = 0 ] || { echo "exit status $status: $out $(cat "$err")" >&2; exit 1; }
[ ! -s "$err" ] || { echo "standard error: $(cat "$err")" >&2; exit 1; }
IFS=';' read -ra want <<<"$patterns"
for p in "${want[@]}"; do
    grep -Eq -- "$p" <<<"$out" || { echo "no line matching '$p' in: $out" >&2; exit 1; }
done
