#!/usr/bin/env bash
# Builds tavo, plays it in a virtual display (no real display needed) and writes
# docs/screenshots/tavo.png and docs/screenshots/walk.gif.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${TAVO_BUILD_DIR:-$ROOT/build}

"$ROOT/scripts/build.sh"
python3 "$ROOT/scripts/demo.py" --build-dir "$BUILD_DIR" --out "$ROOT/docs/screenshots"
