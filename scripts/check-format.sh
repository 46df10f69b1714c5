#!/bin/bash
# Fails when a tracked C++ source differs from what the repository's .clang-format makes of it.
set -u
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null)
if [ -z "$files" ]; then
    files=$(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
bad=$(echo "$files" | xargs clang-format --dry-run 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: warning' | cut -d: -f1 | sort -u)
if [ -n "$bad" ]; then
    echo "These files are not formatted (run: clang-format -i <file>):"
    echo "$bad"
    exit 1
fi
echo "formatting: clean"
