#include "path/PathFinder.h"

#include <algorithm>

#include "world/Direction.h"
#include "world/Map.h"

namespace {

// The order neighbours are tried in; fixed, so that ties always fall the same way.
constexpr std::int32_t SIDES[] = {DIR_UP, DIR_LEFT, DIR_RIGHT, DIR_DOWN};

std::int32_t manhattan(Point a, Point b) {
    return (a.x > b.x ? a.x - b.x : b.x - a.x) + (a.y > b.y ? a.y - b.y : b.y - a.y);
}

}  // namespace

void PathFinder::reserve(std::int32_t w, std::int32_t h) {
    if (w <= 0 || h <= 0) w = h = 0;
    if (w == width && h == height) return;
    width = w;
    height = h;
    const std::size_t cells = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    reachedIn.assign(cells, 0);
    expandedIn.assign(cells, 0);
    stepsTo.assign(cells, 0);
    enteredBy.assign(cells, 0);
    // A cell is pushed when first reached, and again at most once: when a shorter
    // way moves it from "two more" to "this total" (a total can only drop by two,
    // and nothing lies below "this total"). So the stacks never hold more than this.
    thisTotal.clear();
    twoMore.clear();
    thisTotal.reserve(2 * cells + 1);
    twoMore.reserve(2 * cells + 1);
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

bool PathFinder::search(const Map::Map& grid, Point from, Point to, Beings beings) {
    nextSearch();
    const std::int32_t goal = to.y * width + to.x;
    thisTotal.clear();
    twoMore.clear();
    visit(from.y * width + from.x, 0, 0, true);
    for (;;) {
        if (thisTotal.empty()) {
            if (twoMore.empty()) return false;
            thisTotal.swap(twoMore);
        }
        const std::int32_t cell = thisTotal.back();
        thisTotal.pop_back();
        if (expandedIn[cell] == searchNumber) continue;  // reached again more cheaply
        expandedIn[cell] = searchNumber;
        ++expanded;
        if (cell == goal) return true;
        const Point at = {cell % width, cell / width};
        const std::int32_t distance = manhattan(at, to);
        const std::int32_t steps = stepsTo[cell] + 1;
        for (std::int32_t side : SIDES) {
            if (!grid.canMove(at.x, at.y, side)) continue;
            const Point next = at + directionVector(side);
            const std::int32_t nextCell = next.y * width + next.x;
            if (expandedIn[nextCell] == searchNumber) continue;
            if (reachedIn[nextCell] == searchNumber && stepsTo[nextCell] <= steps) continue;
            if (beings == Beings::Block && grid.isOccupied(next.x, next.y)) continue;
            visit(nextCell, steps, side, manhattan(next, to) < distance);
        }
    }
}

void PathFinder::visit(std::int32_t cell, std::int32_t steps, std::int32_t direction,
                       bool sameTotal) {
    reachedIn[cell] = searchNumber;
    stepsTo[cell] = steps;
    enteredBy[cell] = static_cast<std::uint8_t>(direction);
    (sameTotal ? thisTotal : twoMore).push_back(cell);
}

// Walks back from the goal by the direction each cell was entered by.
void PathFinder::trace(Point from, Point to, std::vector<std::int32_t>& directions) const {
    std::int32_t cell = to.y * width + to.x;
    const std::int32_t start = from.y * width + from.x;
    directions.resize(static_cast<std::size_t>(stepsTo[cell]));
    for (std::size_t i = directions.size(); cell != start;) {
        const std::int32_t side = enteredBy[cell];
        directions[--i] = side;
        const Point back = directionVector(oppositeDirection(side));
        cell += back.y * width + back.x;
    }
}

// The numbers mark which cells the current search has touched; when they run out
// after 2^32 searches, the arrays are cleared once and counting starts again.
void PathFinder::nextSearch() {
    if (++searchNumber != 0) return;
    std::fill(reachedIn.begin(), reachedIn.end(), 0);
    std::fill(expandedIn.begin(), expandedIn.end(), 0);
    searchNumber = 1;
}
