#!/usr/bin/env bash
# The real loop in a real display: runs the game (tavo) and the minimal library
# loop (bench/minimal_loop: the same window, palette and library calls, no
# engine) one at a time in one Xvfb, for a fixed time each, in alternating
# rounds, and reads the frames-per-second value each one prints off the screen
# (the library font's glyphs matched against a screenshot). Prints both rates,
# their ratio per round and how much the ratio moves between rounds.
#   scripts/fps-real.sh [ROUNDS] [SECONDS]   (default 6 rounds of 8 s per program)
# TAVO_BUILD_DIR picks the build folder (default build, the README's build);
# the three programs are built there when missing.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${TAVO_BUILD_DIR:-$ROOT/build}

for tool in Xvfb xdotool import xwininfo python3; do
    command -v "$tool" >/dev/null || { echo "fps-real: $tool is missing (scripts/setup.sh test installs it)" >&2; exit 1; }
done
if [[ ! -f $BUILD_DIR/CMakeCache.txt ]]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" >/dev/null
fi
cmake --build "$BUILD_DIR" -j 2 --target tavo minimal_loop font_glyphs art >/dev/null

exec python3 "$ROOT/scripts/fps_real.py" \
    --tavo "$BUILD_DIR/tavo" --minimal "$BUILD_DIR/bench/minimal_loop" \
    --glyphs "$BUILD_DIR/bench/font_glyphs" --run-dir "$BUILD_DIR/run" \
    --rounds "${1:-6}" --seconds "${2:-8}"
