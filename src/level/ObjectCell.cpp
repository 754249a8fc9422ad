/*
 * Turns pixel positions of map objects into cell numbers; every path ends in the one clamp.
 */
#include "level/ObjectCell.h"

#include <cmath>

std::int32_t clampedCell(double cells) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(cells)) return 0;
    if (cells <= -CELL_LIMIT) return -CELL_LIMIT;
    if (cells >= CELL_LIMIT) return CELL_LIMIT;
    return static_cast<std::int32_t>(cells);  // inside the range: defined
}

Point pixelCell(double x, double y, int tileW, int tileH) {
    return Point{clampedCell(std::floor(x / tileW)), clampedCell(std::floor(y / tileH))};
}

std::int32_t rowAbove(double bottom, int tileH) {
    // With 16-pixel tiles, bottom 32 gives row 1 and bottom 33 gives row 2.
    return clampedCell(std::ceil(bottom / tileH) - 1);
}

Point objectCell(const tmx::Object& object, int tileW, int tileH) {
    double x = object.x;
    double y = object.y;
    if (object.gid != 0) {
        x += object.width / 2;
        if (!(object.height > 0)) return Point{pixelCell(x, y, tileW, tileH).x, rowAbove(y, tileH)};
        y -= object.height / 2;
    } else if (!object.isPoint) {
        x += object.width / 2;
        y += object.height / 2;
    }
    return pixelCell(x, y, tileW, tileH);
}
