#!/bin/sh
# Redraws the pictures of the sample maps in maps/ from their sources in art/ (manifest
# art/maps.txt): the village and interior tilesets and the villager sheets. The pictures are
# committed, so run this after changing one of those sources and commit the result; the unit
# test MapArt fails while a committed picture differs from what the sources draw.
# With Tiled's tmxrasterizer installed it also renders previews of the maps as Tiled shows them
# (objects hidden) into docs/art/village-map.png and docs/art/house-map.png.
# Usage: scripts/map-art.sh [BUILD_DIR]   (default: build; configured when needed)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" >/dev/null
fi
cmake --build "$build" --target artc -j2 >/dev/null
"$build/tools/artc" --manifest maps.txt "$root/art" "$root/maps"
echo "redrew the map pictures in $root/maps"

if command -v tmxrasterizer >/dev/null 2>&1; then
    for map in village house; do
        QT_QPA_PLATFORM=offscreen tmxrasterizer --no-smoothing --hide-layer objects \
            -s 2 "$root/maps/$map.tmx" "$root/docs/art/$map-map.png" 2>/dev/null
    done
    echo "rendered docs/art/village-map.png and docs/art/house-map.png"
fi
