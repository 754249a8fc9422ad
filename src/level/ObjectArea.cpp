#include "level/ObjectArea.h"

#include <cmath>

#include "level/ObjectCell.h"

namespace {

// The cells from the one holding `from` up to the one holding the last pixel
// before `to`; one cell when the span is empty. Both ends are held within
// +-CELL_LIMIT, so the count and first + count fit in 32 bits.
void span(double from, double to, int size, std::int32_t& first, std::int32_t& count) {
    first = clampedCell(std::floor(from / size));
    const std::int32_t last = to > from ? clampedCell(std::ceil(to / size)) - 1 : first;
    count = last >= first ? last - first + 1 : 1;
}

}  // namespace

Rect ObjectArea::of(const tmx::Object& object, int tileW, int tileH) {
    double top = object.y;
    if (object.gid != 0) top -= object.height;  // tile objects hang from their bottom edge
    const double width = object.isPoint ? 0 : object.width;
    const double height = object.isPoint ? 0 : object.height;
    Rect area(0, 0, 1, 1);
    span(object.x, object.x + width, tileW, area.x, area.w);
    span(top, top + height, tileH, area.y, area.h);
    if (object.gid != 0 && !(height > 0)) area.y = rowAbove(object.y, tileH);
    return area;
}
