#!/usr/bin/env bash
# Builds tavo, plays it in a virtual display (no real display needed) and writes
# tavo.png (the window after a short walk) and walk.gif (the walk) into a folder.
#   scripts/demo.sh            into build/demo/
#   scripts/demo.sh FOLDER     into FOLDER
#   scripts/demo.sh --docs     into docs/screenshots/, the pictures the README shows
#                              (run it after changing the art, and commit them)
# Installs what building, playing and the virtual display need when it is missing.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${TAVO_BUILD_DIR:-$ROOT/build}

case ${1:-} in
    "") OUT=$BUILD_DIR/demo ;;
    --docs) OUT=$ROOT/docs/screenshots ;;
    -*)
        echo "usage: $0 [--docs | FOLDER]" >&2
        exit 2
        ;;
    *) OUT=$1 ;;
esac

"$ROOT/scripts/setup.sh" demo
"$ROOT/scripts/build.sh" tavo art
python3 "$ROOT/scripts/demo.py" --build-dir "$BUILD_DIR" --out "$OUT"
