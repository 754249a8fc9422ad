#include "path/PathFinder.h"

#include <algorithm>

#include "world/Direction.h"
#include "world/Map.h"

namespace {

// The order neighbours are tried in; fixed, so that ties always fall the same way.
constexpr std::int32_t SIDES[] = {DIR_UP, DIR_LEFT, DIR_RIGHT, DIR_DOWN};

// Map::isOccupied read straight from the grid's rows (see stepsOut).
bool taken(const Map::Map& grid, Point cell) {
    return (grid.tileRow(cell.y)[cell.x].state & TILE_OCCUPIED) != 0 &&
           grid.occupantRow(cell.y)[cell.x] != nullptr;
}

std::int32_t manhattan(Point a, Point b) {
    return (a.x > b.x ? a.x - b.x : b.x - a.x) + (a.y > b.y ? a.y - b.y : b.y - a.y);
}

}  // namespace

void PathFinder::reserve(std::int32_t w, std::int32_t h) {
    if (w <= 0 || h <= 0) w = h = 0;
    if (w == width && h == height) return;
    width = w;
    height = h;
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    cells.assign(count, CellRecord{});
    // A cell is pushed when first reached, and again at most once: when a shorter
    // way moves it from "two more" to "this total" (a total can only drop by two,
    // and nothing lies below "this total"). So the stacks never hold more than this.
    thisTotal.clear();
    twoMore.clear();
    thisTotal.reserve(2 * count + 1);
    twoMore.reserve(2 * count + 1);
    searchNumber = 0;
}

bool PathFinder::find(const Map::Map& grid, Point from, Point to,
                      std::vector<std::int32_t>& directions, Beings beings) {
    directions.clear();
    expanded = 0;
    if (grid.isOutside(from.x, from.y) || grid.isOutside(to.x, to.y)) return false;
    if (from == to) return true;
    if (!entrancePossible(grid, to, beings)) return false;
    reserve(grid.getWidth(), grid.getHeight());
    if (!search(grid, from, to, beings)) return false;
    trace(from, to, directions);
    return true;
}

// Cheap answers before a search that would visit every cell it can reach: a
// taken goal, or one that no neighbour may step into (a closed cell).
bool PathFinder::entrancePossible(const Map::Map& grid, Point to, Beings beings) const {
    if (beings == Beings::Block && grid.isOccupied(to.x, to.y)) return false;
    for (std::int32_t side : SIDES) {
        const Point from = to + directionVector(side);
        if (grid.canMove(from.x, from.y, oppositeDirection(side))) return true;
    }
    return false;
}

// The neighbours are read straight from the grid's rows, by the rules Map::canMove
// and Map::isOccupied answer with (an exit is closed by the tile's blocked byte or
// the grid's edge; a cell is taken when its state bit and its occupant agree): two
// calls per neighbour were most of a search's time.
bool PathFinder::search(const Map::Map& grid, Point from, Point to, Beings beings) {
    nextSearch();
    thisTotal.clear();
    twoMore.clear();
    visit(from, 0, 0, true);
    for (;;) {
        if (thisTotal.empty()) {
            if (twoMore.empty()) return false;
            thisTotal.swap(twoMore);
        }
        const Point at = thisTotal.back();
        thisTotal.pop_back();
        CellRecord& record = cells[index(at)];
        if (record.expandedIn == searchNumber) continue;  // reached again more cheaply
        record.expandedIn = searchNumber;
        ++expanded;
        if (at == to) return true;
        const std::int32_t distance = manhattan(at, to);
        const std::int32_t steps = record.steps + 1;
        const std::uint8_t closed = grid.tileRow(at.y)[at.x].blocked;
        for (std::int32_t side : SIDES) {
            if ((closed & side) != 0) continue;
            const Point next = at + directionVector(side);
            if (next.x < 0 || next.y < 0 || next.x >= width || next.y >= height) continue;
            // An expanded cell's steps are already the fewest: this skips it too.
            const CellRecord& seen = cells[index(next)];
            if (seen.reachedIn == searchNumber && seen.steps <= steps) continue;
            if (beings == Beings::Block && taken(grid, next)) continue;
            visit(next, steps, side, manhattan(next, to) < distance);
        }
    }
}

void PathFinder::visit(Point cell, std::int32_t steps, std::int32_t direction, bool sameTotal) {
    CellRecord& record = cells[index(cell)];
    record.reachedIn = searchNumber;
    record.steps = steps;
    record.enteredBy = direction;
    (sameTotal ? thisTotal : twoMore).push_back(cell);
}

// Walks back from the goal by the direction each cell was entered by.
void PathFinder::trace(Point from, Point to, std::vector<std::int32_t>& directions) const {
    Point cell = to;
    directions.resize(static_cast<std::size_t>(cells[index(cell)].steps));
    for (std::size_t i = directions.size(); cell != from;) {
        const std::int32_t side = cells[index(cell)].enteredBy;
        directions[--i] = side;
        cell = cell + directionVector(oppositeDirection(side));
    }
}

// The numbers mark which cells the current search has touched; when they run out
// after 2^32 searches, the arrays are cleared once and counting starts again.
void PathFinder::nextSearch() {
    if (++searchNumber != 0) return;
    std::fill(cells.begin(), cells.end(), CellRecord{});
    searchNumber = 1;
}
