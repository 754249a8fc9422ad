#pragma once
// A character sheet. Frames are anchored at their bottom edge so that a frame
// taller than a tile stands on the same base line as a 16-pixel one.
#include "gfx/IGFXSet.h"

class SpriteSet : public IGFXSet {
  public:
    SpriteSet();
    SpriteSet(int cellW, int cellH);
    SpriteSet(const char* fileName, int cellW, int cellH);
    SpriteSet(BITMAP* source, int cellW, int cellH);
    ~SpriteSet() override;

    int drawCell(BITMAP* dest, int column, int row, int x, int y) override;  // 8 pixels higher
    int drawIndex(BITMAP* dest, int index, int x, int y) override;
    // (x, y) is the bottom-left corner of the frame.
    int drawBottomAligned(BITMAP* dest, int column, int row, int x, int y);
};
