#!/usr/bin/env bash
# Builds tavo and starts it from its run folder (build/run: the pictures and
# game.ini), passing on its options:
#   scripts/run.sh                         the built-in field
#   scripts/run.sh --map maps/village.tmx  a map made in Tiled (see docs/MAPS.md)
# Installs only what building and playing need. A map path is taken relative to
# the folder run.sh was started in.
# Without a display, runs the demo instead: the game plays itself in a virtual
# display and leaves a screenshot and a GIF in build/demo/ (the checkout's
# tracked files are never written; scripts/demo.sh --docs updates those). The
# demo takes only --map; the other options given are named as not used.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${TAVO_BUILD_DIR:-$ROOT/build}

# The game runs in the run folder, so a map named relative to here is made absolute.
args=()
others=()
map=""
while (($#)); do
    if [[ $1 == --map && $# -ge 2 ]]; then
        map=$(realpath -m -- "$2")
        args+=(--map "$map")
        shift 2
    else
        args+=("$1")
        others+=("$1")
        shift
    fi
done

if [[ -z ${DISPLAY:-} ]]; then
    echo "run: no DISPLAY, so the game plays itself in a virtual display instead"
    # The demo drives the game with its own keys and options: say what it leaves out.
    ((${#others[@]} == 0)) || echo "run: the demo takes only --map; not used: ${others[*]}"
    exec "$ROOT/scripts/demo.sh" ${map:+--map "$map"} "$BUILD_DIR/demo"
fi

"$ROOT/scripts/build.sh" tavo art
cd "$BUILD_DIR/run"
exec "$BUILD_DIR/tavo" "${args[@]}"
