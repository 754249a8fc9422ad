#!/bin/sh
# Builds the art and writes enlarged previews of the real generated pictures into docs/art/:
#   ground.png  the ground tile (tile 5) repeated 6 x 4 times, to judge its seams
#   hero.png    both hero sheets standing on the ground (16x16 row above the 16x32 row)
#   tiles.png   the whole tile sheet
#   splash.png  the splash picture: the title drawn over the backdrop, as the game composes it
# Everything is scaled with nearest-neighbour so each art pixel stays a crisp square.
# Usage: scripts/art-preview.sh [BUILD_DIR]   (default: build; configured when needed)
# Needs ImageMagick's convert.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
zoom=400%

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build"
fi
cmake --build "$build" --target art -j2

run=$build/run
out=$root/docs/art
mkdir -p "$out"

# enlarge OUTPUT CONVERT-ARGUMENTS...
enlarge() {
    target=$1
    shift
    convert "$@" -filter point -resize "$zoom" -strip "$target"
}

# Index 0 is pure black and is the transparent colour (the outline ink is not pure black), so
# "-transparent black" shows exactly what masked drawing shows.
enlarge "$out/ground.png" "$run/tilepal.pcx" -crop 16x16+80+0 +repage -write mpr:ground \
    +delete -size 96x64 tile:mpr:ground

enlarge "$out/hero.png" "$run/tilepal.pcx" -crop 16x16+80+0 +repage -write mpr:ground \
    +delete -size 192x60 tile:mpr:ground \
    \( "$run/npc.pcx" -transparent black \) -geometry +0+4 -composite \
    \( "$run/npc_tall.pcx" -transparent black \) -geometry +0+24 -composite

enlarge "$out/tiles.png" "$run/tilepal.pcx"

# The game draws the title centred at y = 8 with draw_sprite, which skips index 0.
titleWidth=$(identify -format '%w' "$run/pelmora.bmp")
logoWidth=$(identify -format '%w' "$run/korvu.bmp")
titleX=$((logoWidth / 2 - titleWidth / 2))
zoom=200%
enlarge "$out/splash.png" "$run/korvu.bmp" \( "$run/pelmora.bmp" -transparent black \) \
    -geometry "+$titleX+8" -composite

echo "previews written to $out"
