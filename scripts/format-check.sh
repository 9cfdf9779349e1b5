#!/usr/bin/env bash
# Fails when a C++ source is not formatted by .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h')
[ -z "$files" ] && exit 0
bad=$(clang-format --dry-run $files 2>&1 | grep -c "warning:" || true)
if [ "$bad" != "0" ]; then
    clang-format --dry-run $files 2>&1 | grep "warning:" | cut -d: -f1 | sort -u >&2
    echo "clang-format: the files above need formatting (clang-format -i)" >&2
    exit 1
fi
