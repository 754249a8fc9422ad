// The cells of map objects: where they stand (objectCell) and what they cover
// (ObjectArea), for ordinary shapes and for positions no reader would let
// through, which must still give cells inside the stated limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "level/ObjectArea.h"
#include "level/ObjectCell.h"

namespace {

tmx::Object shape(double x, double y, double w, double h) {
    tmx::Object o;
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    return o;
}

tmx::Object pointAt(double x, double y) {
    tmx::Object o = shape(x, y, 0, 0);
    o.isPoint = true;
    return o;
}

tmx::Object tileObject(double x, double y, double w, double h) {
    tmx::Object o = shape(x, y, w, h);
    o.gid = 1;
    return o;
}

struct Place {
    const char* what;
    tmx::Object object;
    Point cell;
    Rect area;
};

void expectPlace(const Place& c) {
    SCOPED_TRACE(c.what);
    const Point cell = objectCell(c.object, 16, 16);
    EXPECT_EQ(cell.x, c.cell.x);
    EXPECT_EQ(cell.y, c.cell.y);
    const Rect area = ObjectArea::of(c.object, 16, 16);
    EXPECT_EQ(area.x, c.area.x);
    EXPECT_EQ(area.y, c.area.y);
    EXPECT_EQ(area.w, c.area.w);
    EXPECT_EQ(area.h, c.area.h);
}

// Tiled's anchors: a point where it is, a shape by its centre and over every
// cell it overlaps, a tile object hanging from its bottom-left corner.
TEST(ObjectPlaceTest, ShapesPointsAndTileObjectsAsTiledDrawsThem) {
    const Place cases[] = {
        {"a point inside a cell", pointAt(20, 40), {1, 2}, {1, 2, 1, 1}},
        {"a point left of the map", pointAt(-0.5, 3), {-1, 0}, {-1, 0, 1, 1}},
        {"a cell-sized rectangle on the grid", shape(32, 16, 16, 16), {2, 1}, {2, 1, 1, 1}},
        {"a rectangle over parts of 3x2 cells", shape(8, 8, 40, 16), {1, 1}, {0, 0, 3, 2}},
        {"a rectangle of size 0", shape(17, 17, 0, 0), {1, 1}, {1, 1, 1, 1}},
        {"a 32x32 tile object over cells (1, 1) to (2, 2)",
         tileObject(16, 48, 32, 32),
         {2, 2},
         {1, 1, 2, 2}},
        {"a 16x16 tile object on the grid: the cell above its corner",
         tileObject(32, 32, 16, 16),
         {2, 1},
         {2, 1, 1, 1}},
        {"a 16x32 tile object: its centre's cell, two cells high",
         tileObject(32, 64, 16, 32),
         {2, 3},
         {2, 2, 1, 2}},
        {"a tile object without a size on the grid: the cell above its corner",
         tileObject(32, 32, 0, 0),
         {2, 1},
         {2, 1, 1, 1}},
        {"a tile object without a size inside a cell",
         tileObject(20, 40, 0, 0),
         {1, 2},
         {1, 2, 1, 1}},
    };
    for (const Place& c : cases) expectPlace(c);
}

// Positions far outside the 32-bit cell range (only a map put together without
// the reader can hold them) once turned into cells by an undefined conversion;
// they are held at +-CELL_LIMIT now, and an area's far edge still fits 32 bits.
TEST(ObjectPlaceTest, PositionsBeyondTheCellRangeAreHeldAtTheLimit) {
    const double huge = 1e300;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::int32_t L = CELL_LIMIT;
    const Place cases[] = {
        {"a point far right and down", pointAt(huge, 4e10), {L, L}, {L, L, 1, 1}},
        {"a point far left and up", pointAt(-huge, -4e10), {-L, -L}, {-L, -L, 1, 1}},
        {"a point at infinity", pointAt(inf, -inf), {L, -L}, {L, -L, 1, 1}},
        {"a point at NaN", pointAt(nan, nan), {0, 0}, {0, 0, 1, 1}},
        {"a rectangle across everything", shape(-huge, 0, inf, 16), {L, 0}, {-L, 0, 2 * L, 1}},
        {"a rectangle of huge size", shape(0, 0, huge, huge), {L, L}, {0, 0, L, L}},
        {"a tile object of huge height", tileObject(0, 0, 16, huge), {0, -L}, {0, -L, 1, L}},
    };
    for (const Place& c : cases) expectPlace(c);
    for (const Place& c : cases) {
        const Rect area = ObjectArea::of(c.object, 16, 16);
        EXPECT_LE(std::int64_t{area.x} + area.w, std::int64_t{INT32_MAX}) << c.what;
        EXPECT_LE(std::int64_t{area.y} + area.h, std::int64_t{INT32_MAX}) << c.what;
    }
}

TEST(ObjectPlaceTest, PixelCellIsFloorDivisionWithinTheLimit) {
    EXPECT_EQ(pixelCell(-1, 15.99, 16, 16), (Point{-1, 0}));
    EXPECT_EQ(pixelCell(-16, 16, 16, 8), (Point{-1, 2}));
    EXPECT_EQ(pixelCell(1e12, -1e12, 8, 8), (Point{CELL_LIMIT, -CELL_LIMIT}));
    EXPECT_EQ(clampedCell(CELL_LIMIT - 1.0), CELL_LIMIT - 1);
    EXPECT_EQ(clampedCell(-2147483649.0), -CELL_LIMIT);
}

}  // namespace
