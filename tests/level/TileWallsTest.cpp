// The walls a tile makes where it stands: its collision shapes by the rule of
// docs/MAPS.md (a shape closes the cell whose centre it covers, and walls a side
// it lies along within the outer quarter and over at least half), on every cell
// they reach, and its wall properties, all turned with the tile's flip bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "LevelData.h"
#include "level/TileWalls.h"
#include "world/Direction.h"

namespace {

// CLOSED and the four sides share one bit field, so an expected value can be CLOSED alone or sides
// joined with OR, such as DOWN | RIGHT for a corner.
constexpr std::uint8_t CLOSED = CellWalls::CLOSED;
constexpr std::uint8_t UP = DIR_UP, DOWN = DIR_DOWN, LEFT = DIR_LEFT, RIGHT = DIR_RIGHT;

using Cells = std::map<std::pair<int, int>, int>;  // (dx, dy) -> bits

// The position is the top-left corner in the tile's own pixels, with y growing downwards, before
// any flip or tile offset is applied. With no shape flag set and no points, the object counts as a
// rectangle.
tmx::Object rect(double x, double y, double w, double h) {
    tmx::Object o;
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    return o;
}

// The arguments give the box around the ellipse, not its centre and radii: ellipse(2, 2, 6, 6) has
// its centre at (5, 5) and a radius of 3.
tmx::Object ellipse(double x, double y, double w, double h) {
    tmx::Object o = rect(x, y, w, h);
    o.isEllipse = true;
    return o;
}

// The points are relative to the object's position, which is left at its default here; a case that
// wants the shape elsewhere moves the object afterwards. A closed list is a polygon and has an
// inside that can cover a cell's centre, an open one is a polyline and can only wall sides.
tmx::Object lineThrough(std::vector<tmx::Object::Vertex> points, bool closed) {
    tmx::Object o;
    o.points = std::move(points);
    o.isPolygon = closed;
    return o;
}

tmx::Object pointAt(double x, double y) {
    tmx::Object o = rect(x, y, 0, 0);
    o.isPoint = true;
    return o;
}

// What a case says about its tile; mapWith() turns it into a map. The defaults describe a tile of
// exactly one cell with no shapes and no properties, so a case sets only what it is about.
struct Tile {
    int w = 16;
    int h = 16;
    std::vector<tmx::Object> shapes;
    std::vector<std::string> properties;  // true bools
    // In pixels, right and down being positive: an offset of (16, -16) moves the walls one cell
    // right and one cell up.
    int offsetX = 0;
    int offsetY = 0;
    int pictureW = 0;  // not 0: the tileset is an image collection, the tile's picture this size
    int pictureH = 0;
};

// A map of 16-pixel cells whose one tileset holds the tile as GID 1.
tmx::Map mapWith(const Tile& t) {
    tmx::Map map = leveltest::map(4, 4, 16);
    tmx::Tileset set = leveltest::tileset("unused.bmp", 16, 1, 1);
    // The helper makes square tiles of one side length, so the case's own width and height replace
    // it.
    set.tileWidth = t.w;
    set.tileHeight = t.h;
    set.tileOffsetX = t.offsetX;
    set.tileOffsetY = t.offsetY;
    tmx::TileInfo info = leveltest::tileWith(0, t.properties);
    info.collision = t.shapes;
    // The width alone decides whether this is an image collection, so a case must set both picture
    // sizes or neither.
    if (t.pictureW) {
        set.imageCollection = true;
        info.image = tmx::Image{"tile.png", t.pictureW, t.pictureH};
    }
    set.tiles.push_back(info);
    map.tilesets.push_back(set);
    return map;
}

// Several entries for one cell are joined with OR, so a case depends neither on the order of the
// walls nor on whether two shapes on a cell give one entry or two. An entry without bits still
// makes a key, which shows up as "(0,0):0" and does not match an expected "none".
Cells merged(const std::vector<CellWalls>& walls) {
    Cells cells;
    for (const CellWalls& w : walls) cells[{w.dx, w.dy}] |= w.bits;
    return cells;
}

// The map is sorted by (dx, dy), so equal cells give equal text. Comparing the text makes a
// failure print the cells and their bits in a readable form.
std::string describe(const Cells& cells) {
    std::string text;
    for (const auto& [at, bits] : cells)
        text += "(" + std::to_string(at.first) + "," + std::to_string(at.second) +
                "):" + std::to_string(bits) + " ";
    return text.empty() ? "none" : text;
}

// The expected cells are relative to the one the tile stands in: dx counts to the right and dy
// downwards, so {0, -1} is the cell above.
struct Case {
    const char* what;
    Tile tile;
    std::uint32_t flips;
    Cells expected;
};

// The flip bits are joined to GID 1 just as a map's layer stores them, and the trace names the
// table row that failed.
void expectWalls(const Case& c) {
    SCOPED_TRACE(c.what);
    const Cells got = merged(TileWalls::of(mapWith(c.tile), 1 | c.flips));
    EXPECT_EQ(describe(got), describe(c.expected));
}

Tile shapes(std::vector<tmx::Object> list, int w = 16, int h = 16) {
    Tile t;
    t.w = w;
    t.h = h;
    t.shapes = std::move(list);
    return t;
}

// For a 16-pixel cell the rule means a centre at (8, 8), an outer quarter of 4 pixels and half a
// side of 8. So rect(4, 12, 8, 4) just passes as a bottom wall, a width of 7.5 is too short, and a
// top at 11.5 reaches out of the quarter without covering the centre.
TEST(TileWallsTest, ShapesOfACellSizedTileCloseItOrWallItsSides) {
    // Some shapes miss the centre although their box covers it. The ellipse in (2, 2, 6, 6) has a
    // radius of 3, but its centre is about 4.24 from (8, 8). The triangle's slanted edge passes x
    // = 8 at y = 10, below the centre. The rectangle with the ellipse's box does close the cell,
    // as its corner lies on the centre.
    const Case cases[] = {
        {"the whole tile", shapes({rect(0, 0, 16, 16)}), 0, {{{0, 0}, CLOSED}}},
        {"a small block on the centre", shapes({rect(6, 6, 4, 4)}), 0, {{{0, 0}, CLOSED}}},
        {"the bottom half: the centre on its edge counts",
         shapes({rect(0, 8, 16, 8)}),
         0,
         {{{0, 0}, CLOSED}}},
        {"a strip along the bottom", shapes({rect(0, 13, 16, 3)}), 0, {{{0, 0}, DOWN}}},
        {"a strip along the top", shapes({rect(0, 0, 16, 4)}), 0, {{{0, 0}, UP}}},
        {"a strip along the left", shapes({rect(0, 0, 2, 16)}), 0, {{{0, 0}, LEFT}}},
        {"a strip along the right", shapes({rect(13, 2, 3, 14)}), 0, {{{0, 0}, RIGHT}}},
        {"exactly the quarter and half the side", shapes({rect(4, 12, 8, 4)}), 0, {{{0, 0}, DOWN}}},
        {"less than half the side", shapes({rect(0, 13, 7.5, 3)}), 0, {}},
        {"reaching past the quarter", shapes({rect(0, 11.5, 16, 4.5)}), 0, {}},
        {"two strips: bottom and right",
         shapes({rect(0, 14, 16, 2), rect(14, 0, 2, 16)}),
         0,
         {{{0, 0}, DOWN | RIGHT}}},
        {"an ellipse over the tile", shapes({ellipse(0, 0, 16, 16)}), 0, {{{0, 0}, CLOSED}}},
        {"an ellipse along the bottom", shapes({ellipse(0, 12, 16, 4)}), 0, {{{0, 0}, DOWN}}},
        {"an ellipse whose box, not itself, reaches the centre",
         shapes({ellipse(2, 2, 6, 6)}),
         0,
         {}},
        {"a rectangle with that box", shapes({rect(2, 2, 6, 6)}), 0, {{{0, 0}, CLOSED}}},
        {"a polygon over the centre",
         shapes({lineThrough({{0, 0}, {16, 0}, {16, 16}}, true)}),
         0,
         {{{0, 0}, CLOSED}}},
        {"a polygon whose box, not itself, covers the centre",
         shapes({lineThrough({{0, 16}, {16, 16}, {16, 4}}, true)}),
         0,
         {}},
        {"a polygon strip along the bottom",
         shapes({lineThrough({{0, 12}, {16, 12}, {16, 16}, {0, 16}}, true)}),
         0,
         {{{0, 0}, DOWN}}},
        {"a polygon placed by its object's position",
         shapes({[] {
             tmx::Object o = lineThrough({{0, 0}, {16, 0}, {16, 3}, {0, 3}}, true);
             // The points run from y 0 to 3, a strip along the top; the object's y moves them to
             // 13 to 16, so DOWN is expected only if the position is added.
             o.y = 13;
             return o;
         }()}),
         0,
         {{{0, 0}, DOWN}}},
        {"a polyline on the bottom edge walls the line both cells share",
         shapes({lineThrough({{0, 16}, {16, 16}}, false)}),
         0,
         {{{0, 0}, DOWN}, {{0, 1}, UP}}},
        {"an L-shaped polyline: bottom and right",
         shapes({lineThrough({{1, 15}, {15, 15}, {15, 1}}, false)}),
         0,
         {{{0, 0}, DOWN | RIGHT}}},
        {"a polyline across the middle closes nothing",
         shapes({lineThrough({{0, 8}, {16, 8}}, false)}),
         0,
         {}},
        {"a rectangle of no height is a line", shapes({rect(0, 15, 16, 0)}), 0, {{{0, 0}, DOWN}}},
        {"a point", shapes({pointAt(8, 8)}), 0, {}},
        {"a shape only touching the tile's side", shapes({rect(16, 0, 8, 16)}), 0, {}},
    };
    for (const Case& c : cases) expectWalls(c);
}

// A tile taller than its cell grows upwards, so a shape's y in the cell is its y in the tile less
// the extra height. In a 32-pixel tile the fence from 28 to 32 lands on 12 to 16 of the lower
// cell. The fence from 13 to 19 splits into the last 3 pixels of the upper cell and the first 3 of
// the lower one.
TEST(TileWallsTest, TilesOfOtherSizesWallEveryCellTheirShapesReach) {
    Tile offset = shapes({rect(0, 0, 16, 16)});
    offset.offsetX = 16;
    offset.offsetY = -16;
    // The picture's height must place the shape. With 32 pixels its top is 16 above the cell,
    // covering rows -1 and 0; with the tileset's 64 it would start 48 above and cover rows -3 and
    // -2.
    Tile collection = shapes({rect(0, 0, 16, 32)}, 64, 64);  // the largest picture's size
    collection.pictureW = 16;
    collection.pictureH = 32;
    const Case cases[] = {
        {"a 32x32 tile stands on its cell's bottom-left and covers four",
         shapes({rect(0, 0, 32, 32)}, 32, 32),
         0,
         {{{0, -1}, CLOSED}, {{1, -1}, CLOSED}, {{0, 0}, CLOSED}, {{1, 0}, CLOSED}}},
        {"a fence along a 32x32 tile's bottom walls two cells",
         shapes({rect(0, 28, 32, 4)}, 32, 32),
         0,
         {{{0, 0}, DOWN}, {{1, 0}, DOWN}}},
        {"a fence across a cell border of a 32x32 tile",
         shapes({rect(0, 13, 32, 6)}, 32, 32),
         0,
         {{{0, -1}, DOWN}, {{1, -1}, DOWN}, {{0, 0}, UP}, {{1, 0}, UP}}},
        {"a 16x32 tree closes the cell of its trunk only",
         shapes({rect(4, 20, 8, 12)}, 16, 32),
         0,
         {{{0, 0}, CLOSED}}},
        {"a 48x16 counter: a right-hand post",
         shapes({rect(38, 0, 10, 16)}, 48, 16),
         0,
         {{{2, 0}, CLOSED}}},
        {"an 8x8 tile's bottom strip", shapes({rect(0, 6, 8, 2)}, 8, 8), 0, {{{0, 0}, DOWN}}},
        {"the tile offset moves the shapes", offset, 0, {{{1, -1}, CLOSED}}},
        {"an image collection's tile has its own picture's size",
         collection,
         0,
         {{{0, -1}, CLOSED}, {{0, 0}, CLOSED}}},
    };
    for (const Case& c : cases) expectWalls(c);
}

// Tiled turns a tile by its diagonal flip first (an x/y swap), then the
// horizontal and the vertical one.
TEST(TileWallsTest, FlipsTurnWallPropertiesAndShapesAsTheyTurnThePicture) {
    // Builds a tile with properties and no shapes, so the walls expected from it can come from the
    // properties alone.
    auto with = [](std::vector<std::string> properties) {
        Tile t;
        t.properties = std::move(properties);
        return t;
    };
    const std::uint32_t H = tmx::FLIP_HORIZONTAL, V = tmx::FLIP_VERTICAL, D = tmx::FLIP_DIAGONAL;
    const Tile bottomStrip = shapes({rect(0, 13, 16, 3)});
    // The order matters once the diagonal flip joins another. The swap exchanges up with left and
    // down with right, so wall_up with D | H goes to the left and is then mirrored to the right.
    // Shapes follow the same steps: the 16x32 tree becomes 32x16 and its trunk rect(20, 4, 12, 8),
    // which covers the centre of the second cell at (24, 8).
    const Case cases[] = {
        {"wall_left as it is", with({"wall_left"}), 0, {{{0, 0}, LEFT}}},
        {"wall_left flipped horizontally walls the right",
         with({"wall_left"}),
         H,
         {{{0, 0}, RIGHT}}},
        {"wall_left flipped vertically stays", with({"wall_left"}), V, {{{0, 0}, LEFT}}},
        {"wall_up flipped vertically walls the bottom", with({"wall_up"}), V, {{{0, 0}, DOWN}}},
        {"wall_left flipped diagonally walls the top", with({"wall_left"}), D, {{{0, 0}, UP}}},
        {"wall_down flipped diagonally walls the right", with({"wall_down"}), D, {{{0, 0}, RIGHT}}},
        {"wall_up turned a quarter clockwise (diagonal + horizontal) walls the right",
         with({"wall_up"}),
         D | H,
         {{{0, 0}, RIGHT}}},
        {"wall_up turned a quarter anticlockwise (diagonal + vertical) walls the left",
         with({"wall_up"}),
         D | V,
         {{{0, 0}, LEFT}}},
        {"wall_up and wall_left turned half round",
         with({"wall_up", "wall_left"}),
         H | V,
         {{{0, 0}, DOWN | RIGHT}}},
        {"blocked stays blocked", with({"blocked"}), D | H | V, {{{0, 0}, CLOSED}}},
        {"a bottom strip flipped vertically walls the top", bottomStrip, V, {{{0, 0}, UP}}},
        {"a bottom strip flipped horizontally stays", bottomStrip, H, {{{0, 0}, DOWN}}},
        {"a bottom strip flipped diagonally walls the right", bottomStrip, D, {{{0, 0}, RIGHT}}},
        {"a left-hand polyline flipped horizontally walls the right",
         shapes({lineThrough({{1, 0}, {1, 16}}, false)}),
         H,
         {{{0, 0}, RIGHT}}},
        {"a 16x32 tree on its side: its trunk lies in the right cell",
         shapes({rect(4, 20, 8, 12)}, 16, 32),
         D,
         {{{1, 0}, CLOSED}}},
        {"a fence along a 32x32 tile's bottom, flipped vertically, walls the upper cells' tops",
         shapes({rect(0, 28, 32, 4)}, 32, 32),
         V,
         {{{0, -1}, UP}, {{1, -1}, UP}}},
        {"properties and shapes together",
         [] {
             // The horizontal flip leaves the bottom strip where it is and moves wall_left to the
             // right, so the result shows that both sources are turned and then joined.
             Tile t = shapes({rect(0, 13, 16, 3)});
             t.properties = {"wall_left"};
             return t;
         }(),
         H,
         {{{0, 0}, DOWN | RIGHT}}},
    };
    for (const Case& c : cases) expectWalls(c);
}

TEST(TileWallsTest, ATileThatSaysNothingMakesNoWalls) {
    tmx::Map map = mapWith(Tile{});
    // GID 1 does have a tile entry here, but one with no shapes and no properties.
    EXPECT_TRUE(TileWalls::of(map, 1).empty());
    EXPECT_TRUE(TileWalls::of(map, 2).empty()) << "a GID of no tileset";
    EXPECT_TRUE(TileWalls::of(map, 0).empty());
}

// Whatever a shape holds (positions far off, not numbers, sizes below 0), its
// walls stay on the cells its tile's picture covers: a 32x32 tile on 16-pixel
// cells, moved by an offset of (8, -8), covers cells 0 to 2 across and -2 to 0 down.
TEST(TileWallsTest, ShapesNeverReachPastTheirTilesPicture) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The values mix places inside, on and just past the edges of the 32-pixel tile with extreme
    // ones. A NaN makes every ordering comparison false, so it slips past a test that only skips
    // what lies outside, and an infinity has no int to be converted to.
    const double values[] = {-1e9, -40, -0.5, 0, 7.75, 16, 31, 32, 33, 1e9, inf, -inf, nan};
    std::vector<tmx::Object> list;
    for (double a : values) {
        for (double b : values) {
            // Each value serves both as a position and as a size, so two loops are enough to reach
            // negative, infinite and NaN sizes too. The 13 values give 169 pairs and 676 shapes,
            // all on one tile.
            list.push_back(rect(a, b, b, a));
            list.push_back(ellipse(b, a, a, b));
            list.push_back(lineThrough({{a, b}, {b, a}, {a, a}}, true));
            list.push_back(lineThrough({{b, b}, {a, b}}, false));
        }
    }
    // The tile is square, so the diagonal flip does not change the area it covers and the same
    // bounds hold for each of these flips.
    for (std::uint32_t flips :
         {0u, tmx::FLIP_HORIZONTAL | tmx::FLIP_DIAGONAL, tmx::FLIP_VERTICAL}) {
        Tile t = shapes(list, 32, 32);
        // The picture then spans x from 8 to 40 and y from -24 to 8 relative to its cell, which
        // gives the columns 0 to 2 and the rows -2 to 0 checked below.
        t.offsetX = 8;
        t.offsetY = -8;
        for (const CellWalls& w : TileWalls::of(mapWith(t), 1 | flips)) {
            // Only the cell is checked, not the bits, because with so many shapes on one tile the
            // walls themselves are not worked out here.
            EXPECT_TRUE(w.dx >= 0 && w.dx <= 2 && w.dy >= -2 && w.dy <= 0)
                << "(" << w.dx << "," << w.dy << ") flips " << flips;
        }
    }
}

}  // namespace
