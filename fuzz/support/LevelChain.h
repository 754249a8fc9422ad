#pragma once
// What happens to a map after the reader accepts it, as the game does it: the
// builder turns it into a Level (loading its pictures from the working folder),
// the hero is set on it as LevelSession sets it, the tile animations advance at
// clock values up to 2^32 - 1, the characters are ticked, and the level is drawn
// into the renderer's memory buffer, with the hero at its start and again in the
// far corner. What each step promises is checked; a broken promise stops the run.
// [main thread only]
#include <cstdint>

#include "tmx/TmxMap.h"

namespace tavofuzz {

// The largest map the chain builds: a side of 128 cells, and 65536 cells in all
// its tile layers. Drawing costs the same on any map (only the window's cells are
// visited), but building costs in proportion to the cells (the grid, a drawable
// per cell and layer, the walls, a search over the map for each character), so
// larger maps, which the reader accepts up to 4096x4096, are only read.
constexpr std::int32_t MAX_BUILT_SIDE = 128;
constexpr std::int64_t MAX_BUILT_CELLS = 65536;

// Makes a fresh folder (in memory where /dev/shm is), enters it, and writes the
// pictures maps may name (removed at exit): maps/tiles.pcx and maps/tiles.png,
// 128x128 pixels in 16-pixel tiles of their own colours; maps/p.pcx, a palette;
// npc.pcx, the hero's sheet (12 frames of 16x16). Once per process.
void enterPictureFolder();

// True when `map` is small enough for runLevelChain.
bool buildable(const tmx::Map& map);

// Builds, ticks and draws `map`, which the reader accepted from "maps/m.tmx".
void runLevelChain(tmx::Map map);

}  // namespace tavofuzz
