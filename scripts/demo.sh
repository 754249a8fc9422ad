#!/usr/bin/env bash
# Builds tavo, plays it in a virtual display (no real display needed) and writes
# its pictures into a folder: tavo.png (the window after a short walk) and
# walk.gif (the walk) for the built-in field, village.png and village.gif
# (the camera following the hero through the sample village), and story.gif (the
# sample village's story played through: the key, Ada's question, the gate).
#   scripts/demo.sh                 into build/demo/
#   scripts/demo.sh FOLDER          into FOLDER
#   scripts/demo.sh --docs          into docs/screenshots/, the pictures the README shows
#                                   (run it after changing the art, and commit them)
#   scripts/demo.sh --map FILE.tmx [FOLDER]   only that map, named after it
# Installs what building, playing and the virtual display need when it is missing.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${TAVO_BUILD_DIR:-$ROOT/build}

maps=("$ROOT/maps/village.tmx")
field=yes
if [[ ${1:-} == --map ]]; then
    [[ $# -ge 2 ]] || { echo "usage: $0 [--docs | FOLDER | --map FILE.tmx [FOLDER]]" >&2; exit 2; }
    maps=("$(realpath -m -- "$2")")
    field=no
    shift 2
fi

case ${1:-} in
    "") OUT=$BUILD_DIR/demo ;;
    --docs) OUT=$ROOT/docs/screenshots ;;
    -*)
        echo "usage: $0 [--docs | FOLDER | --map FILE.tmx [FOLDER]]" >&2
        exit 2
        ;;
    *) OUT=$1 ;;
esac

"$ROOT/scripts/setup.sh" demo
targets=(tavo art)
[[ $field == yes ]] && targets+=(tavo_glyphs)  # the story's demo reads the talk box
"$ROOT/scripts/build.sh" "${targets[@]}"
if [[ $field == yes ]]; then
    python3 "$ROOT/scripts/demo.py" --build-dir "$BUILD_DIR" --out "$OUT"
fi
for map in "${maps[@]}"; do
    python3 "$ROOT/scripts/demo_map.py" "$map" --build-dir "$BUILD_DIR" --out "$OUT"
done
if [[ $field == yes ]]; then
    python3 "$ROOT/scripts/demo_map.py" "$ROOT/maps/village.tmx" --story \
        --build-dir "$BUILD_DIR" --out "$OUT"
fi
