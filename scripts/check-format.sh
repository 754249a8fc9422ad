#!/usr/bin/env bash
# Checks that every C++ file under src, tests, tools, bench and fuzz is formatted
# with the checked-in .clang-format; names each file that is not, and how to mend it.
# Usage: scripts/check-format.sh     (CLANG_FORMAT picks the program, default clang-format)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}

if ! command -v "$CLANG_FORMAT" >/dev/null 2>&1; then
    echo "format: $CLANG_FORMAT is missing (scripts/setup.sh test installs it)" >&2
    exit 1
fi

cd "$ROOT"
mapfile -t files < <(find src tests tools bench fuzz -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) 2>/dev/null | sort)

unformatted=()
for file in "${files[@]}"; do
    if ! "$CLANG_FORMAT" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
        unformatted+=("$file")
    fi
done

if ((${#unformatted[@]} > 0)); then
    echo "format: ${#unformatted[@]} of ${#files[@]} C++ files are not formatted with .clang-format:" >&2
    for file in "${unformatted[@]}"; do
        echo "  $file    (mend it with: clang-format -i $file)" >&2
    done
    exit 1
fi
echo "format: all ${#files[@]} C++ files follow .clang-format ($("$CLANG_FORMAT" --version | head -1))"
