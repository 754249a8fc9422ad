#!/usr/bin/env bash
# Builds tavo and starts it from its run folder (build/run: the pictures and
# game.ini). Without a display, runs the demo instead: the game in a virtual
# display, walked around, leaving a screenshot and a GIF in docs/screenshots/.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${TAVO_BUILD_DIR:-$ROOT/build}

"$ROOT/scripts/build.sh"

if [[ -z ${DISPLAY:-} ]]; then
    echo "run: no DISPLAY, so the game plays itself in a virtual display instead"
    exec "$ROOT/scripts/demo.sh"
fi

cd "$BUILD_DIR/run"
exec "$BUILD_DIR/tavo"
