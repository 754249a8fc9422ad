#pragma once
// The map's tile sheet: the renderer draws every cell through drawTile.
#include "gfx/IGFXSet.h"

constexpr int GFXSET_TILES = 0x10000;

class TileSet : public IGFXSet {
  public:
    TileSet(int cellW, int cellH);
    TileSet(const char* fileName, int cellW, int cellH, int flags);
    ~TileSet() override;

    int drawTile(BITMAP* dest, int index, int x, int y) { return drawIndex(dest, index, x, y); }
};
