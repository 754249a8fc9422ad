#include "gfx/TileSet.h"

// The tile constructors replace the whole kind word, so a tile set does not keep
// the grid bit its base set.
TileSet::TileSet(int cellW, int cellH) : IGFXSet(cellW, cellH) { this->flags = GFXSET_TILES; }

TileSet::TileSet(const char* fileName, int cellW, int cellH, int flags)
    : IGFXSet(fileName, cellW, cellH) {
    this->flags = flags | GFXSET_TILES;
}

TileSet::~TileSet() = default;
