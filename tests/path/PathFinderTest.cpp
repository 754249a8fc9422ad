// Shortest ways over a grid: walls, side walls, edges and beings as the grid
// answers them, the answers for goals that cannot be reached, lengths against a
// plain breadth-first search on random grids, and a search that ends on a large
// grid without a way.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "GridText.h"
#include "actors/Random.h"
#include "path/PathFinder.h"

namespace {

using pathtest::GridPicture;

struct SideWall {
    Point cell;
    std::int32_t side;
};

struct Case {
    const char* what;
    std::vector<std::string> rows;
    int length;  // -1: no way
    std::vector<SideWall> sideWalls = {};
    PathFinder::Beings beings = PathFinder::Beings::Block;
    std::optional<Point> goalOutside = std::nullopt;  // instead of the picture's goal
};

// Side walls between columns 1 and 2 on every row but `gap` (none when -1).
std::vector<SideWall> barrier(int rows, int gap) {
    std::vector<SideWall> walls;
    for (int y = 0; y < rows; ++y) {
        if (y != gap) walls.push_back({{1, y}, DIR_RIGHT});
    }
    return walls;
}

constexpr PathFinder::Beings IGNORE = PathFinder::Beings::Ignore;
constexpr PathFinder::Beings BLOCK = PathFinder::Beings::Block;

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"open field", {"S....", ".....", ".....", "....G"}, 7},
        {"around a wall", {"S.#..", "..#..", "..#.G", "....."}, 8},
        {"through the one gap in side walls",
         {"S..G", "....", "....", "....", "...."},
         9,
         barrier(5, 3)},
        {"side walls all the way down", {"S..G", "...."}, -1, barrier(2, -1)},
        {"walled in", {"###..", "#S#..", "###.G"}, -1},
        {"goal is a closed cell", {"S....", "...C."}, -1},
        {"goal outside the grid", {"S....", "....."}, -1, {}, BLOCK, Point{5, 1}},
        {"goal outside, negative", {"S....", "....."}, -1, {}, BLOCK, Point{0, -1}},
        {"goal taken by a being", {"S...O"}, -1},
        {"goal taken, beings ignored", {"S...O"}, 4, {}, IGNORE},
        {"a being on the way: detour", {"S.o.G", "#...#"}, 6},
        {"a being on the way, ignored", {"S.o.G", "#...#"}, 4, {}, IGNORE},
        {"beings close the only corridor", {"S.o.G", "#####"}, -1},
        {"start is the goal", {"...", ".S.", "..."}, 0, {}, BLOCK, Point{1, 1}},
        {"a side wall across the straight way", {"S.G", "..."}, 4, {{{0, 0}, DIR_RIGHT}}},
    };
    return all;
}

TEST(PathFinderTest, FindsTheShortestWayOrNoneAsTheGridAllows) {
    PathFinder finder;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        GridPicture picture(c.rows);
        for (const SideWall& w : c.sideWalls) pathtest::wallBetween(picture.grid, w.cell, w.side);
        const Point goal = c.goalOutside.value_or(picture.goal);
        std::vector<std::int32_t> directions = {DIR_UP};  // a stale result is replaced
        const bool found = finder.find(picture.grid, picture.start, goal, directions, c.beings);
        if (c.length < 0) {
            EXPECT_FALSE(found);
            EXPECT_TRUE(directions.empty());
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(directions.size(), static_cast<std::size_t>(c.length));
        EXPECT_EQ(pathtest::walkOn(picture.grid, picture.start, directions, c.beings == BLOCK),
                  goal);
    }
}

TEST(PathFinderTest, AStartOutsideTheGridHasNoWay) {
    GridPicture picture({"...", "..G"});
    PathFinder finder;
    std::vector<std::int32_t> directions;
    for (Point start : {Point{-1, 0}, Point{3, 1}, Point{0, 2}}) {
        EXPECT_FALSE(finder.find(picture.grid, start, picture.goal, directions));
    }
}

// The number of steps of a shortest way by breadth-first search, -1 for none:
// written apart from the finder, on the grid's own answers.
int breadthFirstLength(const Map::Map& grid, Point from, Point to) {
    const int w = grid.getWidth();
    std::vector<int> steps(static_cast<std::size_t>(w * grid.getHeight()), -1);
    std::deque<Point> frontier{from};
    steps[from.y * w + from.x] = 0;
    while (!frontier.empty()) {
        const Point at = frontier.front();
        frontier.pop_front();
        if (at == to) return steps[at.y * w + at.x];
        for (std::int32_t side : pathtest::SIDES) {
            const Point next = at + directionVector(side);
            if (!grid.canMove(at.x, at.y, side) || grid.isOccupied(next.x, next.y)) continue;
            if (steps[next.y * w + next.x] >= 0) continue;
            steps[next.y * w + next.x] = steps[at.y * w + at.x] + 1;
            frontier.push_back(next);
        }
    }
    return -1;
}

// 300 random 23 x 17 grids (fixed seeds) with closed cells, side walls and beings,
// a being on the start as the walker:
// the finder's length is the breadth-first one, its way is walkable, and the same
// search gives the same way again, from the same finder and from a fresh one.
TEST(PathFinderTest, LengthsMatchABreadthFirstSearchOnRandomGrids) {
    PathFinder finder;
    int found = 0, none = 0;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        Random dice(seed);
        std::vector<std::string> rows(17, std::string(23, '.'));
        for (std::string& row : rows) {
            for (char& c : row) {
                const std::uint32_t roll = dice.below(100);
                c = roll < 25 ? '#' : (roll < 30 ? 'o' : '.');
            }
        }
        const Point start = {static_cast<std::int32_t>(dice.below(23)),
                             static_cast<std::int32_t>(dice.below(17))};
        const Point goal = {static_cast<std::int32_t>(dice.below(23)),
                            static_cast<std::int32_t>(dice.below(17))};
        rows[start.y][start.x] = '.';
        GridPicture picture(rows);
        ASSERT_TRUE(picture.standOn(start));  // the walker: its own cell does not bar it
        for (int i = 0; i < 40; ++i) {
            const Point cell = {static_cast<std::int32_t>(dice.below(23)),
                                static_cast<std::int32_t>(dice.below(17))};
            pathtest::wallBetween(picture.grid, cell, pathtest::SIDES[dice.below(4)]);
        }
        std::vector<std::int32_t> directions;
        const int expected = breadthFirstLength(picture.grid, start, goal);
        const bool ok = finder.find(picture.grid, start, goal, directions);
        ASSERT_EQ(ok, expected >= 0);
        if (!ok) {
            ++none;
            continue;
        }
        ++found;
        ASSERT_EQ(static_cast<int>(directions.size()), expected);
        ASSERT_EQ(pathtest::walkOn(picture.grid, start, directions), goal);
        std::vector<std::int32_t> again, fresh;
        ASSERT_TRUE(finder.find(picture.grid, start, goal, again));
        ASSERT_TRUE(PathFinder().find(picture.grid, start, goal, fresh));
        EXPECT_EQ(again, directions);
        EXPECT_EQ(fresh, directions);
    }
    // Both answers were really tried, many times each.
    EXPECT_GT(found, 100);
    EXPECT_GT(none, 30);
}

// A 1024 x 1024 grid whose goal sits in a closed ring: the search visits every
// cell it can reach exactly once, and says there is no way.
TEST(PathFinderTest, ASearchWithoutAWayEndsHavingExpandedEachReachableCellOnce) {
    constexpr int SIDE = 1024;
    Map::Map grid(SIDE, SIDE);
    const Point goal = {700, 300};
    int ring = 0;
    for (int y = goal.y - 2; y <= goal.y + 2; ++y) {
        for (int x = goal.x - 2; x <= goal.x + 2; ++x) {
            if (x != goal.x - 2 && x != goal.x + 2 && y != goal.y - 2 && y != goal.y + 2) continue;
            pathtest::closeCell(grid, {x, y});
            ++ring;
        }
    }
    PathFinder finder(SIDE, SIDE);
    std::vector<std::int32_t> directions;
    EXPECT_FALSE(finder.find(grid, {0, 0}, goal, directions));
    EXPECT_EQ(finder.expandedCells(), static_cast<std::size_t>(SIDE * SIDE - ring - 9));
}

}  // namespace
