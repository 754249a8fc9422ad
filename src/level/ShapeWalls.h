#pragma once
// The walls that the shapes of Tiled's collision editor make, by the rule in
// docs/MAPS.md ("Walls: collision shapes"): a shape closes a cell when it covers
// the cell's centre, and walls a side of a cell when, inside that cell, it lies
// within the quarter of the cell next to that side and runs along at least half
// of the side. A shape is judged by its box (the smallest rectangle around it),
// a polyline piece by piece; whether a centre is covered by the shape itself.
// [any thread; pure]
#include <cstdint>
#include <vector>

#include "tmx/TmxMap.h"

// What a tile does to one cell: `dx`, `dy` from the cell the tile stands on,
// `bits` the sides it walls (direction codes) and CLOSED when it closes the cell.
struct CellWalls {
    static constexpr std::uint8_t CLOSED = 0x10;  // beside the four direction bits
    std::int32_t dx;
    std::int32_t dy;
    std::uint8_t bits;
};

class ShapeWalls {
  public:
    // Where a tile's picture lies, relative to the top-left corner of the cell it
    // stands on, in map pixels, and how it is turned.
    struct Placement {
        double left;
        double top;
        double width;  // the tile's own (unturned) size
        double height;
        std::uint32_t flips;  // tmx::FLIP_* bits of its GID
        int cellWidth;
        int cellHeight;
    };

    // Adds the walls `shape` (in the tile's own pixels) makes to `out`, one entry
    // per cell it changes; entries for the same cell may repeat. Points and
    // rotations are ignored.
    static void add(const tmx::Object& shape, const Placement& where, std::vector<CellWalls>& out);
};
