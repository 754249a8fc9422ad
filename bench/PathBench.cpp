// Planning a walk across a 256 x 256 map, timed turn by turn (PairedTimer) against
// a plain breadth-first search over the same grid, from the same start to the
// same goal, with its arrays made once too (the floor: the least any search that
// must prove a way shortest does on a grid with no better estimate):
//   path/maze_vs_bfs    a maze (every cell of the walls closed), corner to corner:
//                       the one way is long and winds, and most cells are visited
//   path/walls_vs_bfs   a field with a quarter of its cells closed at random,
//                       corner to corner
// a_us is one plan by PathFinder (the goal is under 1 ms), b_us one breadth-first
// search, ratio the median of a/b. No display and no pictures.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "PairReport.h"
#include "actors/Random.h"
#include "path/PathFinder.h"
#include "world/Direction.h"
#include "world/Map.h"

namespace {

using namespace tavobench;

constexpr std::int32_t SIDE = 256;
constexpr std::int32_t SIDES[] = {DIR_UP, DIR_LEFT, DIR_RIGHT, DIR_DOWN};

// Closes a cell as a level closes a wall's: no way in or out.
void closeCell(Map::Map& grid, Point cell) {
    for (std::int32_t side : SIDES) {
        grid.closeExits(cell.x, cell.y, static_cast<std::uint8_t>(side));
        const Point next = cell + directionVector(side);
        grid.closeExits(next.x, next.y, static_cast<std::uint8_t>(oppositeDirection(side)));
    }
}

// A maze of rooms on the even cells, dug by a depth-first walk at a fixed seed;
// every odd cell that is not dug through stays closed.
void digMaze(Map::Map& grid) {
    std::vector<std::uint8_t> open(static_cast<std::size_t>(SIDE * SIDE), 0);
    const auto at = [&](Point p) -> std::uint8_t& { return open[p.y * SIDE + p.x]; };
    Random dice(2024);
    std::vector<Point> trail{{0, 0}};
    at({0, 0}) = 1;
    while (!trail.empty()) {
        const Point here = trail.back();
        Point choices[4];
        std::uint32_t count = 0;
        for (std::int32_t side : SIDES) {
            const Point room = here + 2 * directionVector(side);
            if (room.x < 0 || room.y < 0 || room.x >= SIDE - 1 || room.y >= SIDE - 1) continue;
            if (!at(room)) choices[count++] = room;
        }
        if (count == 0) {
            trail.pop_back();
            continue;
        }
        const Point room = choices[dice.below(count)];
        at({(here.x + room.x) / 2, (here.y + room.y) / 2}) = 1;
        at(room) = 1;
        trail.push_back(room);
    }
    for (std::int32_t y = 0; y < SIDE; ++y) {
        for (std::int32_t x = 0; x < SIDE; ++x) {
            if (!at({x, y})) closeCell(grid, {x, y});
        }
    }
}

void scatterWalls(Map::Map& grid) {
    Random dice(77);
    for (std::int32_t y = 0; y < SIDE; ++y) {
        for (std::int32_t x = 0; x < SIDE; ++x) {
            const bool corner = (x < 2 && y < 2) || (x >= SIDE - 2 && y >= SIDE - 2);
            if (!corner && dice.below(100) < 25) closeCell(grid, {x, y});
        }
    }
}

// The floor: breadth-first from `from` until `to` is taken off the queue, on the
// grid's own answers, with arrays sized once. Returns the steps, -1 for none.
class BreadthFirst {
  public:
    BreadthFirst() : steps(SIDE * SIDE), seenIn(SIDE * SIDE, 0), queue(SIDE * SIDE) {}

    std::int32_t length(const Map::Map& grid, Point from, Point to) {
        ++search;
        std::size_t head = 0, tail = 0;
        const std::int32_t start = from.y * SIDE + from.x;
        const std::int32_t goal = to.y * SIDE + to.x;
        queue[tail++] = start;
        seenIn[start] = search;
        steps[start] = 0;
        while (head < tail) {
            const std::int32_t cell = queue[head++];
            if (cell == goal) return steps[cell];
            const Point at = {cell % SIDE, cell / SIDE};
            for (std::int32_t side : SIDES) {
                if (!grid.canMove(at.x, at.y, side)) continue;
                const Point next = at + directionVector(side);
                const std::int32_t nextCell = next.y * SIDE + next.x;
                if (seenIn[nextCell] == search || grid.isOccupied(next.x, next.y)) continue;
                seenIn[nextCell] = search;
                steps[nextCell] = steps[cell] + 1;
                queue[tail++] = nextCell;
            }
        }
        return -1;
    }

  private:
    std::vector<std::int32_t> steps;
    std::vector<std::uint32_t> seenIn;
    std::vector<std::int32_t> queue;
    std::uint32_t search = 0;
};

void planAgainstFloor(benchmark::State& state, void (*build)(Map::Map&), Point from, Point to) {
    Map::Map grid(SIDE, SIDE);
    build(grid);
    PathFinder finder(SIDE, SIDE);
    BreadthFirst floor;
    std::vector<std::int32_t> directions;
    directions.reserve(SIDE * SIDE);
    if (!finder.find(grid, from, to, directions) ||
        static_cast<std::int32_t>(directions.size()) != floor.length(grid, from, to)) {
        state.SkipWithError("the plan is not the breadth-first length");
        return;
    }
    std::int32_t floorSteps = 0;
    comparePair(
        state, [&] { benchmark::DoNotOptimize(finder.find(grid, from, to, directions)); },
        [&] { benchmark::DoNotOptimize(floorSteps = floor.length(grid, from, to)); }, 1 << 10);
    state.counters["steps"] = static_cast<double>(directions.size());
    state.counters["expanded"] = static_cast<double>(finder.expandedCells());
}

void mazeVsBfs(benchmark::State& state) {
    planAgainstFloor(state, digMaze, {0, 0}, {SIDE - 2, SIDE - 2});
}
BENCHMARK(mazeVsBfs)->Name("path/maze_vs_bfs")->UseManualTime()->Iterations(1 << 10);

void wallsVsBfs(benchmark::State& state) {
    planAgainstFloor(state, scatterWalls, {0, 0}, {SIDE - 1, SIDE - 1});
}
BENCHMARK(wallsVsBfs)->Name("path/walls_vs_bfs")->UseManualTime()->Iterations(1 << 10);

}  // namespace
