#include "gfx/IGFXSet.h"

#include <cstdint>

IGFXSet::IGFXSet(int cellW, int cellH)
    : GFXSet(GFXSET_GRID), cellW(cellW), cellH(cellH), columns(0), rows(0) {}

IGFXSet::IGFXSet(const char* fileName, int cellW, int cellH)
    : GFXSet(fileName), cellW(cellW), cellH(cellH), columns(0), rows(0) {
    flags = GFXSET_GRID;
    computeGrid();
}

IGFXSet::IGFXSet(BITMAP* source, int cellW, int cellH)
    : GFXSet(source), cellW(cellW), cellH(cellH), columns(0), rows(0) {
    flags = GFXSET_GRID;
    computeGrid();
}

IGFXSet::~IGFXSet() = default;

// A reload recomputes the grid so that it always describes the bitmap held;
// otherwise a set built with only a cell size could never draw a cell.
int IGFXSet::loadfile(const char* fileName) {
    const bool loaded = loadBitmapFile(fileName);
    computeGrid();
    return loaded ? 0 : -1;
}

// A null source empties the set, as it does for a plain GFXSet.
int IGFXSet::copyBitmap(BITMAP* source) {
    int result = 0;
    if (createCopyTarget(source)) {
        // Every pixel, the mask colour included: the copy is the source as it is.
        blit(source, bitmap.get(), 0, 0, 0, 0, bitmap->w, bitmap->h);
    } else if (source) {
        result = -1;
    }
    computeGrid();
    return result;
}

int IGFXSet::drawCell(BITMAP* dest, int column, int row, int x, int y) {
    if (cellOutOfRange(column, row)) return -2;
    return GFXSet::drawRegion(dest, column * cellW, row * cellH, x, y, cellW, cellH);
}

int IGFXSet::drawIndex(BITMAP* dest, int index, int x, int y) {
    // The range test comes first, so an empty grid never divides by zero.
    if (indexOutOfRange(index)) return -2;
    // A map draws runs of the same tile, one per cell per frame: the division
    // that finds the cell in the sheet is made only when the index changes.
    if (index != lastIndex) {
        lastIndex = index;
        lastSourceX = index % columns * cellW;
        lastSourceY = index / columns * cellH;
    }
    return GFXSet::drawRegion(dest, lastSourceX, lastSourceY, x, y, cellW, cellH);
}

bool IGFXSet::cellOutOfRange(int column, int row) const {
    return column >= columns || row >= rows || column < 0 || row < 0;
}

bool IGFXSet::indexOutOfRange(int index) const {
    // 64-bit product: a grid of many tiny cells must not wrap into a negative count.
    const std::int64_t cells = static_cast<std::int64_t>(columns) * rows;
    return index >= cells || index < 0;
}

// A cell size that is not positive (game.ini can give one) yields an empty grid
// instead of a division by zero, so every cell draw reports -2.
void IGFXSet::computeGrid() {
    lastIndex = -1;  // the remembered cell may lie elsewhere in the new grid
    if (cellW <= 0 || cellH <= 0) {
        columns = 0;
        rows = 0;
        return;
    }
    columns = bitmapWidth() / cellW;
    rows = bitmapHeight() / cellH;
}
