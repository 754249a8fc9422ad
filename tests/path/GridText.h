#pragma once
// Grids for path tests drawn as text, one string per row: '.' open, '#' a closed
// cell (as a level makes one: no way in or out), 'o' a being standing there, 'S'
// the start and 'G' the goal (both open); 'C' is a goal on a closed cell and 'O'
// one that a being stands on. Side walls between two open cells are
// added with wallBetween. The grid borrows the beings, which the picture owns.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/Being.h"
#include "world/Direction.h"
#include "world/Map.h"

namespace pathtest {

constexpr std::int32_t SIDES[] = {DIR_UP, DIR_DOWN, DIR_RIGHT, DIR_LEFT};

// Closes `cell` the way a level closes a wall's cell: its own exits and every
// neighbour's exit into it.
inline void closeCell(Map::Map& grid, Point cell) {
    for (std::int32_t side : SIDES) {
        grid.closeExits(cell.x, cell.y, static_cast<std::uint8_t>(side));
        const Point next = cell + directionVector(side);
        grid.closeExits(next.x, next.y, static_cast<std::uint8_t>(oppositeDirection(side)));
    }
}

// A wall on the side `side` of `cell`: neither may step through it.
inline void wallBetween(Map::Map& grid, Point cell, std::int32_t side) {
    const Point next = cell + directionVector(side);
    grid.closeExits(cell.x, cell.y, static_cast<std::uint8_t>(side));
    grid.closeExits(next.x, next.y, static_cast<std::uint8_t>(oppositeDirection(side)));
}

class GridPicture {
  public:
    explicit GridPicture(const std::vector<std::string>& rows)
        : grid(rows.empty() ? 0 : static_cast<std::int32_t>(rows[0].size()),
               static_cast<std::int32_t>(rows.size())) {
        for (std::int32_t y = 0; y < grid.getHeight(); ++y) {
            for (std::int32_t x = 0; x < grid.getWidth(); ++x) mark({x, y}, rows[y][x]);
        }
    }
    ~GridPicture() {
        for (const auto& being : beings) {
            const Point at = being->getPosition();
            grid.removeThing(at.x, at.y);
        }
    }

    // Puts a being on `cell`; false when the grid refuses it.
    bool standOn(Point cell) {
        beings.push_back(std::make_unique<Being>());
        return grid.placeThing(beings.back().get(), cell.x, cell.y) == 0;
    }

    Map::Map grid;
    Point start = VEC_ZERO;
    Point goal = VEC_ZERO;

  private:
    void mark(Point cell, char c) {
        if (c == '#' || c == 'C') closeCell(grid, cell);
        if (c == 'o' || c == 'O') standOn(cell);
        if (c == 'S') start = cell;
        if (c == 'G' || c == 'C' || c == 'O') goal = cell;
    }

    std::vector<std::unique_ptr<Being>> beings;
};

// Where `directions` lead from `from` when each step is one the grid allows (onto
// a free cell, unless `beingsBlock` is false); {-1, -1} at the first that is not.
inline Point walkOn(const Map::Map& grid, Point from, const std::vector<std::int32_t>& directions,
                    bool beingsBlock = true) {
    for (std::int32_t side : directions) {
        const Point next = from + directionVector(side);
        if (!grid.canMove(from.x, from.y, side)) return {-1, -1};
        if (beingsBlock && grid.isOccupied(next.x, next.y)) return {-1, -1};
        from = next;
    }
    return from;
}

}  // namespace pathtest
