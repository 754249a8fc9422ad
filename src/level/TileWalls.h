#pragma once
// The walls one tile makes where it stands, flip bits included: its `blocked`
// and `wall_*` properties on its own cell, and its collision shapes on every
// cell they reach (ShapeWalls), both turned as the tile is drawn turned. Made
// once per distinct GID while a level is built. [any thread; pure]
#include <cstdint>
#include <vector>

#include "level/ShapeWalls.h"
#include "tmx/TmxMap.h"

class TileWalls {
  public:
    // The walls of `gid` (flags kept) on a map of `map`'s cells, relative to the
    // cell it stands on; empty for a tile that makes none or belongs to no tileset.
    static std::vector<CellWalls> of(const tmx::Map& map, std::uint32_t gid);

    // The side bits (direction codes) of an unturned tile as the tile turned by
    // `flips` has them; CellWalls::CLOSED stays as it is.
    static std::uint8_t turnSides(std::uint8_t bits, std::uint32_t flips);
};
