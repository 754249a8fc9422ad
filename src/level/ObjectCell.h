#pragma once
// The cell a map object stands on, as Tiled draws it: a point where it is, a shape
// by its centre, a tile object by the centre of its picture (anchored bottom-left;
// one without a height, from a file that leaves out its size, on the row above
// that corner).
// Shared by everything that turns objects into places: the hero's start, the
// characters, their paths.
// Any position is safe: a cell number beyond +-CELL_LIMIT is held at it (NaN
// becomes 0). The map reader keeps positions within 1e9 pixels, so a map read
// from a file never comes near the limit.
// [any thread; pure]
#include "tmx/TmxMap.h"
#include "world/Point.h"

// Far beyond any map (4096 cells), and small enough that a cell plus a span of
// two limits still fits in 32 bits.
constexpr std::int32_t CELL_LIMIT = 1 << 29;

Point objectCell(const tmx::Object& object, int tileW, int tileH);

// The cell of a pixel position in map pixels (floor division: -1 is cell -1).
Point pixelCell(double x, double y, int tileW, int tileH);

// The row whose bottom edge is the first at or below `bottom` pixels: the row a
// picture standing on `bottom` shows in.
std::int32_t rowAbove(double bottom, int tileH);

// A whole number of cells (a position already divided by the tile size and
// rounded) as a cell number, held within +-CELL_LIMIT; NaN is 0.
std::int32_t clampedCell(double cells);
