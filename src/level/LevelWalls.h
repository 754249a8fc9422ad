#pragma once
// Lays the walls of a level's tile layers on its grid: every tile's walls
// (TileTable::wallsOf) on the cells they reach, as Level::CLOSED_CELL on a closed
// cell with its neighbours' exits toward it closed, and a wall side as both
// cells' exits through it. The grid's blocked bytes only ever gain bits, so after
// one cell's tile changes, the cells its walls could reach are opened and
// closed again from what every layer holds there now.
// Borrows the grid, the table and the layers per call. [main thread only]
#include <cstdint>
#include <vector>

#include "level/LayerTiles.h"
#include "level/TileTable.h"
#include "world/Point.h"

namespace Map {
class Map;
}

class LevelWalls {
  public:
    // Every wall of every layer, on a grid with no walls yet.
    static void closeAll(const std::vector<LayerTiles>& layers, TileTable& table, Map::Map& grid);
    // The walls around `cell` worked out anew, after a layer's tile on it changed
    // (its new GID already in the layer and asked of `table`, so the table's reach
    // covers the old and the new tile).
    static void redoAround(const std::vector<LayerTiles>& layers, TileTable& table, Map::Map& grid,
                           Point cell);

  private:
    // A box of cells, both ends included.
    struct Box {
        std::int64_t left;
        std::int64_t top;
        std::int64_t right;
        std::int64_t bottom;
        bool holds(Point p) const {
            return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
        }
    };

    static void closeFrom(const std::vector<LayerTiles>& layers, TileTable& table, Map::Map& grid,
                          const Box& sources, const Box& within);
    static void closeCell(Map::Map& grid, Point cell, std::uint8_t bits, const Box& within);
    static Box clipped(Box box, const Map::Map& grid);
};
