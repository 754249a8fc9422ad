#pragma once
// The cells a map object covers, as Tiled draws it: a rectangle (or ellipse)
// every cell it overlaps, a point its cell, a tile object the cells of its
// picture (anchored bottom-left; one without a height the cell above that
// corner). At least one cell, even for a shape of size 0.
// Any position is safe: the cells are held within +-CELL_LIMIT (level/ObjectCell.h).
// [any thread; pure]
#include "tmx/TmxMap.h"
#include "world/Rect.h"

class ObjectArea {
  public:
    static Rect of(const tmx::Object& object, int tileW, int tileH);
    static bool contains(const Rect& area, std::int32_t x, std::int32_t y) {
        return x >= area.x && y >= area.y && x < area.x + area.w && y < area.y + area.h;
    }
};
