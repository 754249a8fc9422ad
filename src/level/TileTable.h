#pragma once
// What a level keeps of its map's tilesets once the map's data is gone, so that a
// cell can be given another tile while the game runs: every tileset's drawing
// data (tile size, sheet layout, tile offset) and, of its tiles, only those that
// carry an animation, a picture of their own or walls, with their wall
// properties alone. The walls each GID makes (TileWalls) are worked out on first
// use and kept for the GIDs that make any. Keeping the tilesets whole instead
// would keep every property and object of them for the level's lifetime.
// [main thread only]
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "level/ShapeWalls.h"
#include "tmx/TmxMap.h"

class TileTable {
  public:
    // How far the walls of the GIDs asked for so far reach from the cell their
    // tile stands on, in cells: 0 while every tile walls only its own cell.
    struct Reach {
        std::int32_t left = 0;
        std::int32_t right = 0;
        std::int32_t up = 0;
        std::int32_t down = 0;
    };

    TileTable() = default;
    explicit TileTable(const tmx::Map& map);

    // A map with the tilesets alone (its cell size too, no layers), for
    // TileGraphics and TileWalls in place of the map file's data.
    const tmx::Map& tilesets() const { return kept; }
    // 0, or a tile of one of the tilesets, flip bits allowed: what the map reader
    // accepts in a layer.
    bool names(std::uint32_t gid) const;
    // The walls of `gid` relative to its cell; null when it makes none.
    const std::vector<CellWalls>* wallsOf(std::uint32_t gid);
    const Reach& wallReach() const { return reach; }

  private:
    static bool isWallProperty(const tmx::Property& property);
    static bool matters(const tmx::Tileset& tileset, const tmx::TileInfo& tile);

    tmx::Map kept;
    std::unordered_map<std::uint32_t, std::vector<CellWalls>> walls;  // GIDs that make some
    Reach reach;
};
