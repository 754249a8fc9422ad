#!/usr/bin/env bash
# Builds tavo and starts it from its run folder (build/run: the pictures and
# game.ini). Installs only what building and playing need.
# Without a display, runs the demo instead: the game plays itself in a virtual
# display and leaves a screenshot and a GIF in build/demo/ (the checkout's
# tracked files are never written; scripts/demo.sh --docs updates those).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${TAVO_BUILD_DIR:-$ROOT/build}

if [[ -z ${DISPLAY:-} ]]; then
    echo "run: no DISPLAY, so the game plays itself in a virtual display instead"
    exec "$ROOT/scripts/demo.sh" "$BUILD_DIR/demo"
fi

"$ROOT/scripts/build.sh" tavo art
cd "$BUILD_DIR/run"
exec "$BUILD_DIR/tavo"
