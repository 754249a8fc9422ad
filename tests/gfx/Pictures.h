#pragma once
// Small pictures for the graphics tests: sheets spelled out as rows of palette
// indices, generated sheets whose pixels tell where they came from, and
// read-back of rectangles for comparison.
#include <allegro.h>

#include <string>
#include <vector>

#include "support/Headless.h"

namespace gfxtest {

using Rows = std::vector<std::vector<int>>;

// A bitmap holding exactly `rows` (all rows the same length).
inline tavotest::BitmapPtr bitmapFromRows(const Rows& rows) {
    tavotest::BitmapPtr bmp =
        tavotest::makeBitmap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            putpixel(bmp.get(), x, y, rows[y][x]);
    }
    return bmp;
}

// The pixels of rectangle (x, y, w, h) of `bmp`, row by row.
inline Rows readRows(BITMAP* bmp, int x, int y, int w, int h) {
    Rows rows(h, std::vector<int>(w));
    for (int yy = 0; yy < h; ++yy) {
        for (int xx = 0; xx < w; ++xx) rows[yy][xx] = getpixel(bmp, x + xx, y + yy);
    }
    return rows;
}

// Never 0 (so nothing is masked) and different for neighbouring pixels in both
// directions, so a rectangle read from the wrong place does not match.
inline int patternColour(int x, int y) { return 1 + (x * 7 + y * 13) % 255; }

inline tavotest::BitmapPtr patternSheet(int w, int h) {
    tavotest::BitmapPtr bmp = tavotest::makeBitmap(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) putpixel(bmp.get(), x, y, patternColour(x, y));
    }
    return bmp;
}

// The colour every pixel of cell `index` gets in a numbered sheet.
inline int cellColour(int index) { return index % 255 + 1; }

// columns x rows cells of cellW x cellH pixels, cell c filled with cellColour(c).
inline tavotest::BitmapPtr numberedSheet(int columns, int rows, int cellW, int cellH) {
    tavotest::BitmapPtr bmp = tavotest::makeBitmap(columns * cellW, rows * cellH);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            rectfill(bmp.get(), c * cellW, r * cellH, (c + 1) * cellW - 1, (r + 1) * cellH - 1,
                     cellColour(r * columns + c));
        }
    }
    return bmp;
}

// Writes `bmp` as an 8-bit PCX carrying `palette`.
inline void savePcx(const std::string& name, BITMAP* bmp, const RGB* palette) {
    PALETTE black = {};
    save_pcx(name.c_str(), bmp, palette ? palette : black);
}

// Keeps the library's colour depth for the life of the guard and restores 8.
class ColourDepth {
  public:
    explicit ColourDepth(int depth) { set_color_depth(depth); }
    ~ColourDepth() { set_color_depth(8); }
    ColourDepth(const ColourDepth&) = delete;
    ColourDepth& operator=(const ColourDepth&) = delete;
};

}  // namespace gfxtest
