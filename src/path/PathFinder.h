#pragma once
// Shortest walks over a map's grid: A* with four neighbours, unit steps and the
// Manhattan distance as its estimate. The grid answers the walls and edges
// (Map::canMove) and who stands where (Map::isOccupied); a cell that another
// being stands on is not entered, the walker's own start cell is.
//
// Each step changes the Manhattan estimate by exactly one, so a cell's estimated
// total (steps so far + estimate) is either that of the cell it came from or two
// more. The open cells therefore sit in just two stacks, "this total" and "two
// more", instead of a heap: every push and pop costs the same, whatever the grid.
// Within one total the cell pushed last is taken first, which follows the newest
// (deepest) cell toward the goal; with neighbours always tried in the same order
// the same grid gives the same path every time.
//
// The working arrays are sized for a grid once and reused: a search on a grid of
// the size seen before allocates nothing but room in the caller's result. Each
// cell is expanded at most once, so a search ends on any grid, path or not.
// Owns its arrays; borrows the grid for the length of one call.
// [main thread only]
#include <cstdint>
#include <vector>

#include "world/Point.h"

namespace Map {
class Map;
}

class PathFinder {
  public:
    // Whether the cells that beings stand on bar the way (Block), or only walls
    // and edges count (Ignore: the way a path would go once they have left).
    enum class Beings { Block, Ignore };

    PathFinder() = default;
    // Sizes the working arrays for a w x h grid now instead of at the first search.
    PathFinder(std::int32_t w, std::int32_t h) { reserve(w, h); }
    void reserve(std::int32_t w, std::int32_t h);

    // A shortest way from `from` to `to` on `grid`: true with `directions` holding
    // the direction codes to walk, in order (empty when from == to); false with
    // `directions` empty when there is none: `from` or `to` outside the grid, no
    // way into `to` (a closed cell), `to` taken by a being (under Block), or walls
    // and beings cutting them apart.
    bool find(const Map::Map& grid, Point from, Point to, std::vector<std::int32_t>& directions,
              Beings beings = Beings::Block);

    // Cells the last search expanded: at most the grid's cell count.
    std::size_t expandedCells() const { return expanded; }

  private:
    bool entrancePossible(const Map::Map& grid, Point to, Beings beings) const;
    bool search(const Map::Map& grid, Point from, Point to, Beings beings);
    void visit(Point cell, std::int32_t steps, std::int32_t direction, bool sameTotal);
    void trace(Point from, Point to, std::vector<std::int32_t>& directions) const;
    void nextSearch();

    std::int32_t width = 0;
    std::int32_t height = 0;
    // What a search knows of one cell, together so that one look reads it all.
    // The search numbers say which search wrote the rest, so that nothing needs
    // clearing between searches.
    struct CellRecord {
        std::uint32_t reachedIn = 0;   // the search that last reached it
        std::uint32_t expandedIn = 0;  // the search that expanded it
        std::int32_t steps = 0;        // from the start, when reached in this search
        std::int32_t enteredBy = 0;    // the direction of its last step
    };
    std::vector<CellRecord> cells;  // row-major, width x height
    std::size_t index(Point p) const {
        return static_cast<std::size_t>(p.y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(p.x);
    }
    std::vector<Point> thisTotal;  // open cells, as stacks; see above
    std::vector<Point> twoMore;
    std::uint32_t searchNumber = 0;
    std::size_t expanded = 0;
};
