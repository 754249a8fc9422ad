#include "gfx/SpriteSet.h"

namespace {

// How much higher than asked drawCell puts a frame.
constexpr int CELL_LIFT = 8;

}  // namespace

SpriteSet::SpriteSet() : IGFXSet(16, 16) {}

SpriteSet::SpriteSet(int cellW, int cellH) : IGFXSet(cellW, cellH) {}

SpriteSet::SpriteSet(const char* fileName, int cellW, int cellH)
    : IGFXSet(fileName, cellW, cellH) {}

SpriteSet::SpriteSet(BITMAP* source, int cellW, int cellH) : IGFXSet(source, cellW, cellH) {}

SpriteSet::~SpriteSet() = default;

int SpriteSet::drawCell(BITMAP* dest, int column, int row, int x, int y) {
    return IGFXSet::drawCell(dest, column, row, x, y - CELL_LIFT);
}

int SpriteSet::drawIndex(BITMAP* dest, int index, int x, int y) {
    return IGFXSet::drawIndex(dest, index, x, y);
}

// The range test comes first: game.ini can give any frame height, and y - cellH
// overflows for one near -2^31. A cell inside the grid has a height of at most the
// sheet's, so the subtraction is safe once the cell is known to exist.
int SpriteSet::drawBottomAligned(BITMAP* dest, int column, int row, int x, int y) {
    if (cellOutOfRange(column, row)) return -2;
    return IGFXSet::drawCell(dest, column, row, x, y - cellH);
}
