#pragma once
// A sheet cut into a grid of equal cells, addressed by (column, row) or by a
// row-major index. The grid always describes the bitmap held: it is computed when
// the set is built and again on every load or copy, and it is 0 by 0 when the set
// is empty or a cell size is not positive (every cell draw then reports -2).
#include "gfx/GFXSet.h"

constexpr int GFXSET_GRID = 0x100000;

class IGFXSet : public GFXSet {
  public:
    IGFXSet(int cellW, int cellH);
    IGFXSet(const char* fileName, int cellW, int cellH);
    IGFXSet(BITMAP* source, int cellW, int cellH);
    ~IGFXSet() override;

    int loadfile(const char* fileName) override;  // no status line
    int copyBitmap(BITMAP* source) override;      // plain blit: the mask colour is copied too;
                                                  // a null source empties the set, result 0

    // -2 outside the grid, else drawRegion's result.
    virtual int drawCell(BITMAP* dest, int column, int row, int x, int y);
    virtual int drawIndex(BITMAP* dest, int index, int x, int y);

    bool cellOutOfRange(int column, int row) const;
    bool indexOutOfRange(int index) const;
    int cellWidth() const { return cellW; }
    int cellHeight() const { return cellH; }
    int getColumns() const { return columns; }
    int getRows() const { return rows; }

  protected:
    void computeGrid();

    int cellW;
    int cellH;
    int columns;
    int rows;

  private:
    // The sheet position of the index drawIndex drew last; -1 none (reset with the grid).
    int lastIndex = -1;
    int lastSourceX = 0;
    int lastSourceY = 0;
};
