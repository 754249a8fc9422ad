#include "level/LevelWalls.h"

#include <algorithm>

#include "world/Direction.h"
#include "world/Map.h"

namespace {

constexpr std::uint8_t EVERY_EXIT = 0xFF;

}  // namespace

void LevelWalls::closeAll(const std::vector<LayerTiles>& layers, TileTable& table, Map::Map& grid) {
    const Box whole = clipped({0, 0, grid.getWidth() - 1, grid.getHeight() - 1}, grid);
    closeFrom(layers, table, grid, whole, whole);
}

// The tile on `cell` walls at most the cells within the table's reach of it,
// and those close exits of their neighbours; what reaches any of those cells
// stands within the same reach of them, the other way round.
void LevelWalls::redoAround(const std::vector<LayerTiles>& layers, TileTable& table, Map::Map& grid,
                            Point cell) {
    const TileTable::Reach& r = table.wallReach();
    const Box changed =
        clipped({std::int64_t{cell.x} - r.left - 1, std::int64_t{cell.y} - r.up - 1,
                 std::int64_t{cell.x} + r.right + 1, std::int64_t{cell.y} + r.down + 1},
                grid);
    for (std::int64_t y = changed.top; y <= changed.bottom; ++y)
        for (std::int64_t x = changed.left; x <= changed.right; ++x)
            grid.openExits(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), EVERY_EXIT);
    const Box sources = clipped({changed.left - 1 - r.right, changed.top - 1 - r.down,
                                 changed.right + 1 + r.left, changed.bottom + 1 + r.up},
                                grid);
    closeFrom(layers, table, grid, sources, changed);
}

// What each distinct GID walls is worked out once (TileTable) and laid on every
// cell that holds it; a run of one GID along a row is looked up once.
void LevelWalls::closeFrom(const std::vector<LayerTiles>& layers, TileTable& table, Map::Map& grid,
                           const Box& sources, const Box& within) {
    const std::size_t w = static_cast<std::size_t>(grid.getWidth());
    for (const LayerTiles& layer : layers) {
        for (std::int64_t y = sources.top; y <= sources.bottom; ++y) {
            const std::uint32_t* row = layer.gids.data() + static_cast<std::size_t>(y) * w;
            std::uint32_t lastGid = 0;
            const std::vector<CellWalls>* walls = nullptr;
            for (std::int64_t x = sources.left; x <= sources.right; ++x) {
                const std::uint32_t gid = row[x];
                if ((gid & tmx::GID_MASK) == 0) continue;
                if (gid != lastGid) {
                    walls = table.wallsOf(gid);
                    lastGid = gid;
                }
                if (!walls) continue;
                const Point at = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
                for (const CellWalls& wall : *walls)
                    closeCell(grid, at + Point{wall.dx, wall.dy}, wall.bits, within);
            }
        }
    }
}

// A closed cell is marked closed and closes its neighbours' exits toward it; a
// side wall closes both cells' exits through that side. Cells outside `within`
// (and outside the grid) are left as they are.
void LevelWalls::closeCell(Map::Map& grid, Point cell, std::uint8_t bits, const Box& within) {
    auto close = [&](Point p, std::uint8_t exits) {
        if (within.holds(p)) grid.closeExits(p.x, p.y, exits);
    };
    const bool closed = (bits & CellWalls::CLOSED) != 0;
    if (closed) close(cell, CellWalls::CLOSED);
    for (std::uint8_t side : {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT}) {
        const Point next = cell + directionVector(side);
        const auto back = static_cast<std::uint8_t>(oppositeDirection(side));
        if (closed) close(next, back);
        if ((bits & side) != 0) {
            close(cell, side);
            close(next, back);
        }
    }
}

LevelWalls::Box LevelWalls::clipped(Box box, const Map::Map& grid) {
    box.left = std::max<std::int64_t>(box.left, 0);
    box.top = std::max<std::int64_t>(box.top, 0);
    box.right = std::min<std::int64_t>(box.right, std::int64_t{grid.getWidth()} - 1);
    box.bottom = std::min<std::int64_t>(box.bottom, std::int64_t{grid.getHeight()} - 1);
    return box;
}
