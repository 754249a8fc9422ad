// A cell given another tile while the game runs (Level::setTile): what it
// answers, the walls that follow the new tile (a gate that opens and closes, side
// walls and collision shapes of tiles larger than a cell, flipped), the picture
// drawn for it, and the list of changes kept for a fresh read of the map. The
// strongest check holds a changed level to one built from a map that had the new
// tiles from the start.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "LevelData.h"
#include "level/LevelBuilder.h"
#include "level/LevelRenderer.h"
#include "support/Headless.h"
#include "world/Being.h"
#include "world/Direction.h"

namespace {

using leveltest::filled;
using leveltest::tiles;

// tiles.bmp: tile i is GROUND + i with CORNER on its top-left pixel. big.bmp:
// one 32x32 tile of BIG.
constexpr int GROUND = 40;
constexpr int CORNER = 30;
constexpr int BIG = 90;
constexpr int HERO = 60;
constexpr int CELL = 16;
constexpr int W = 20;  // wider and taller than the window (20 x 14 cells)
constexpr int H = 20;

// The GIDs: ground; a blocked gate; a wall on the right side; a collision strip
// along the top (walls the up side); an animation of tiles 5 and 6, 100 ms each;
// the 32x32 tile whose shape covers it whole (four cells: its own, the one
// above, the one to the right and the one up-right), after a gap of GIDs 9-11.
constexpr std::uint32_t PLAIN = 1, GATE = 2, WALL_RIGHT = 3, STRIP = 4, ANIMATED = 5, TREE = 12;
constexpr std::uint32_t FLIP_H = tmx::FLIP_HORIZONTAL, FLIP_V = tmx::FLIP_VERTICAL,
                        FLIP_D = tmx::FLIP_DIAGONAL;

tmx::Object rect(double x, double y, double w, double h) {
    tmx::Object o;
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    return o;
}

std::size_t at(int x, int y) { return static_cast<std::size_t>(y) * W + x; }

class TileChangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        dir = std::make_unique<tavotest::ScratchDir>();
        leveltest::distinctPalette(palette);
        ASSERT_TRUE(leveltest::saveSheet(
            "tiles.bmp", leveltest::solidTiles(CELL, 8, GROUND, CORNER).get(), palette));
        ASSERT_TRUE(
            leveltest::saveSheet("big.bmp", leveltest::solidTiles(32, 1, BIG).get(), palette));
        ASSERT_TRUE(
            leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, HERO).get(), palette));
        source = baseMap();
        renderer = std::make_unique<LevelRenderer>();
        ASSERT_NE(renderer->buffer(), nullptr);
    }

    // Ground everywhere, the gate on (3, 3) in "walls", an empty hidden layer
    // "collide" and an empty "roof" over the hero, who starts on (1, 1).
    static tmx::Map baseMap() {
        tmx::Map map = leveltest::map(W, H, CELL);
        tmx::Tileset small = leveltest::tileset("tiles.bmp", CELL, 8, 8);
        tmx::TileInfo strip = leveltest::tileWith(3, {});
        strip.collision = {rect(0, 0, CELL, 3)};
        tmx::TileInfo animated = leveltest::tileWith(4, {});
        animated.animation = {{5, 100}, {6, 100}};
        small.tiles = {leveltest::tileWith(1, {"blocked"}), leveltest::tileWith(2, {"wall_right"}),
                       strip, animated};
        tmx::Tileset big = leveltest::tileset("big.bmp", 32, 1, 1, TREE);
        tmx::TileInfo tree = leveltest::tileWith(0, {});
        tree.collision = {rect(0, 0, 32, 32)};
        big.tiles = {tree};
        map.tilesets = {small, big};
        std::vector<std::uint32_t> walls = filled(W, H, 0);
        walls[at(3, 3)] = GATE;
        map.layers.push_back(tiles("ground", filled(W, H, PLAIN)));
        map.layers.push_back(tiles("walls", walls));
        map.layers.push_back(tiles("collide", filled(W, H, 0), false));
        map.layers.push_back(
            leveltest::objects("things", {leveltest::point("hero", 1 * CELL + 1, 1 * CELL + 1)}));
        map.layers.push_back(tiles("roof", filled(W, H, 0)));
        return map;
    }

    std::unique_ptr<Level> build(const tmx::Map& map) {
        const LevelBuilder builder(palette, HeroSheet{"hero.bmp", 16, 16});
        tmx::ReadError error;
        std::unique_ptr<Level> level = builder.build(map, error);
        EXPECT_NE(level, nullptr) << error.file << ": " << error.what;
        return level;
    }

    // The level drawn at `nowMs` with a hero on its start, into `out`.
    void render(Level& level, std::uint32_t nowMs, BitmapPtr& out) {
        Being hero;
        const Point start = level.heroStart();
        ASSERT_EQ(level.grid().placeThing(&hero, start.x, start.y), 0);
        level.graphics().advance(nowMs);
        renderer->render(level, hero);
        level.grid().removeThing(start.x, start.y);
        out.reset(create_bitmap_ex(8, LevelRenderer::VIEW_W, LevelRenderer::VIEW_H));
        blit(renderer->buffer(), out.get(), 0, 0, 0, 0, out->w, out->h);
    }

    std::unique_ptr<tavotest::ScratchDir> dir;
    PALETTE palette;
    tmx::Map source;
    std::unique_ptr<LevelRenderer> renderer;
};

const char* nameOf(TileChange change) {
    switch (change) {
        case TileChange::Done:
            return "Done";
        case TileChange::NoSuchLayer:
            return "NoSuchLayer";
        case TileChange::OutsideMap:
            return "OutsideMap";
        case TileChange::BadTile:
            return "BadTile";
    }
    return "?";
}

TEST_F(TileChangeTest, AnswersEveryKindOfRequestAndKeepsOnlyWhatItDid) {
    struct Case {
        const char* what;
        const char* layer;
        int x;
        int y;
        std::int64_t gid;
        TileChange expected;
    };
    const Case cases[] = {
        {"a tile of the first tileset", "walls", 5, 5, GATE, TileChange::Done},
        {"a tile of the second tileset", "roof", 5, 5, TREE, TileChange::Done},
        {"0 empties", "walls", 3, 3, 0, TileChange::Done},
        {"a hidden layer", "collide", 5, 5, GATE, TileChange::Done},
        {"every flip bit", "walls", 5, 5, GATE | FLIP_H | FLIP_V | FLIP_D | tmx::ROTATED_HEX_120,
         TileChange::Done},
        {"flip bits of no tile: empty", "walls", 5, 5, FLIP_H, TileChange::Done},
        {"the last cell", "walls", W - 1, H - 1, GATE, TileChange::Done},
        {"no layer of that name", "floor", 5, 5, GATE, TileChange::NoSuchLayer},
        {"an object layer's name", "things", 5, 5, GATE, TileChange::NoSuchLayer},
        {"names are matched whole", "wall", 5, 5, GATE, TileChange::NoSuchLayer},
        {"left of the map", "walls", -1, 5, GATE, TileChange::OutsideMap},
        {"above the map", "walls", 5, -1, GATE, TileChange::OutsideMap},
        {"right of the map", "walls", W, 5, GATE, TileChange::OutsideMap},
        {"below the map", "walls", 5, H, GATE, TileChange::OutsideMap},
        {"a negative GID", "walls", 5, 5, -1, TileChange::BadTile},
        {"past 32 bits", "walls", 5, 5, (std::int64_t{1} << 32) | GATE, TileChange::BadTile},
        {"between the tilesets' tiles", "walls", 5, 5, 10, TileChange::BadTile},
        {"past the last tileset", "walls", 5, 5, 1000, TileChange::BadTile},
        {"past the last tileset, flipped", "walls", 5, 5, 1000 | FLIP_H, TileChange::BadTile},
        {"past the last tileset on a hidden layer", "collide", 5, 5, 1000, TileChange::BadTile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Level> level = build(source);
        ASSERT_NE(level, nullptr);
        const bool wasClosed = level->isClosed({3, 3});
        EXPECT_STREQ(nameOf(level->setTile(c.layer, c.x, c.y, c.gid)), nameOf(c.expected));
        if (c.expected == TileChange::Done) {
            ASSERT_EQ(level->tileChanges().size(), 1u);
            EXPECT_EQ(level->tileChanges()[0].layer, c.layer);
            EXPECT_EQ(level->tileChanges()[0].x, c.x);
            EXPECT_EQ(level->tileChanges()[0].y, c.y);
        } else {
            EXPECT_TRUE(level->tileChanges().empty());
            EXPECT_EQ(level->isClosed({3, 3}), wasClosed);
        }
    }
}

// Whether `cell` is closed, and for each neighbour inside the map whether its
// exit toward the cell is closed: the two must agree on a cell with no side walls.
struct Closure {
    bool closed;
    int neighboursRefused;
};

Closure closureOf(Level& level, Point cell) {
    Closure c{level.isClosed(cell), 0};
    for (std::int32_t side : {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT}) {
        const Point from = cell + directionVector(side);
        if (!level.isInside(from)) continue;
        if (!level.grid().canMove(from.x, from.y, oppositeDirection(side))) ++c.neighboursRefused;
    }
    return c;
}

TEST_F(TileChangeTest, AGateOpensAndClosesWithWhatEveryLayerHoldsOnItsCell) {
    struct Change {
        const char* layer;
        int x;
        int y;
        std::uint32_t gid;
    };
    struct Case {
        const char* what;
        std::vector<Change> changes;
        Point probe;
        bool closed;
    };
    const Case cases[] = {
        {"as built", {}, {3, 3}, true},
        {"emptying the gate opens it", {{"walls", 3, 3, 0}}, {3, 3}, false},
        {"ground in its place opens it", {{"walls", 3, 3, PLAIN}}, {3, 3}, false},
        {"and the gate back closes it", {{"walls", 3, 3, 0}, {"walls", 3, 3, GATE}}, {3, 3}, true},
        {"a gate put on open ground", {{"walls", 6, 6, GATE}}, {6, 6}, true},
        {"a gate flipped is still a gate", {{"walls", 6, 6, GATE | FLIP_D}}, {6, 6}, true},
        {"a gate on a hidden layer", {{"collide", 6, 6, GATE}}, {6, 6}, true},
        {"a gate on a layer over the hero", {{"roof", 6, 6, GATE}}, {6, 6}, true},
        {"another layer's gate keeps it closed",
         {{"collide", 3, 3, GATE}, {"walls", 3, 3, 0}},
         {3, 3},
         true},
        {"emptying the ground under a gate keeps it closed", {{"ground", 3, 3, 0}}, {3, 3}, true},
        {"the tree's shape closes the cell above it", {{"walls", 6, 6, TREE}}, {6, 5}, true},
        {"and up-right of it", {{"walls", 6, 6, TREE}}, {7, 5}, true},
        {"the tree taken away opens them again",
         {{"walls", 6, 6, TREE}, {"walls", 6, 6, PLAIN}},
         {7, 5},
         false},
        {"a tree replacing the gate leaves the gate's cell closed",
         {{"walls", 3, 3, TREE}},
         {3, 3},
         true},
        {"a tree flipped diagonally still covers four cells",
         {{"walls", 6, 6, TREE | FLIP_D}},
         {7, 5},
         true},
        {"the tree's neighbour to the left stays open", {{"walls", 6, 6, TREE}}, {5, 6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Level> level = build(source);
        ASSERT_NE(level, nullptr);
        for (const Change& change : c.changes)
            ASSERT_EQ(level->setTile(change.layer, change.x, change.y, change.gid),
                      TileChange::Done);
        const Closure got = closureOf(*level, c.probe);
        EXPECT_EQ(got.closed, c.closed);
        EXPECT_EQ(got.neighboursRefused, c.closed ? 4 : 0);
    }
}

TEST_F(TileChangeTest, SideWallsAndShapeWallsTurnWithTheFlipBits) {
    struct Case {
        const char* what;
        std::uint32_t gid;
        std::int32_t walledSide;  // of cell (6, 6): its exit and the neighbour's back are shut
    };
    const Case cases[] = {
        {"a right wall", WALL_RIGHT, DIR_RIGHT},
        {"mirrored: a left wall", WALL_RIGHT | FLIP_H, DIR_LEFT},
        {"turned diagonally: a down wall", WALL_RIGHT | FLIP_D, DIR_DOWN},
        {"a strip along the top", STRIP, DIR_UP},
        {"upside down: along the bottom", STRIP | FLIP_V, DIR_DOWN},
        {"turned diagonally: along the left", STRIP | FLIP_D, DIR_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Level> level = build(source);
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->setTile("walls", 6, 6, c.gid), TileChange::Done);
        const Point cell = {6, 6};
        EXPECT_FALSE(level->isClosed(cell));
        for (std::int32_t side : {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT}) {
            const Point next = cell + directionVector(side);
            const bool walled = side == c.walledSide;
            EXPECT_EQ(level->grid().canMove(cell.x, cell.y, side), walled ? 0 : 1) << side;
            EXPECT_EQ(level->grid().canMove(next.x, next.y, oppositeDirection(side)),
                      walled ? 0 : 1)
                << side;
        }
        // Taken away, nothing of it stays.
        ASSERT_EQ(level->setTile("walls", 6, 6, 0), TileChange::Done);
        for (std::int32_t side : {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT})
            EXPECT_EQ(level->grid().canMove(cell.x, cell.y, side), 1) << side;
    }
}

// Random changes, crowded near the corner (clear of the hero's start) so that the tree's walls,
// side walls and gates overlap and replace each other, on every layer, flipped at random: after
// each batch the walls are exactly those of a level built from a map that held
// the same tiles from the start, and at the end so is the picture.
TEST_F(TileChangeTest, AChangedLevelIsTheLevelOfAMapWithTheNewTiles) {
    std::unique_ptr<Level> level = build(source);
    ASSERT_NE(level, nullptr);
    tmx::Map changed = source;
    const char* const layers[] = {"ground", "walls", "collide", "roof"};
    const std::size_t layerIndex[] = {0, 1, 2, 4};
    const std::uint32_t gids[] = {0, PLAIN, GATE, WALL_RIGHT, STRIP, ANIMATED, TREE};
    const std::uint32_t flips[] = {0, FLIP_H, FLIP_V, FLIP_D, FLIP_H | FLIP_V | FLIP_D};
    std::mt19937 dice(19);
    auto pick = [&](std::size_t n) {
        return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(dice));
    };
    for (int batch = 0; batch < 12; ++batch) {
        for (int i = 0; i < 25; ++i) {
            const std::size_t layer = pick(4);
            const int x = 2 + static_cast<int>(pick(7)), y = 2 + static_cast<int>(pick(7));
            std::uint32_t gid = gids[pick(7)];
            if (gid) gid |= flips[pick(5)];
            ASSERT_EQ(level->setTile(layers[layer], x, y, gid), TileChange::Done);
            changed.layers[layerIndex[layer]].tiles.gids[at(x, y)] = gid;
        }
        std::unique_ptr<Level> fresh = build(changed);
        ASSERT_NE(fresh, nullptr);
        SCOPED_TRACE("batch " + std::to_string(batch));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(level->grid().tileAt(x, y).blocked, fresh->grid().tileAt(x, y).blocked)
                    << "cell (" << x << ", " << y << ")";
    }
    std::unique_ptr<Level> fresh = build(changed);
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(fresh->heroStart(), level->heroStart());
    for (std::uint32_t nowMs : {50u, 150u}) {
        BitmapPtr mine, theirs;
        render(*level, nowMs, mine);
        render(*fresh, nowMs, theirs);
        EXPECT_GT(tavotest::countPixels(mine.get(), 0, 0, mine->w, mine->h, BIG), 0);
        int different = 0;
        for (int y = 0; y < mine->h; ++y)
            for (int x = 0; x < mine->w; ++x)
                different += getpixel(mine.get(), x, y) != getpixel(theirs.get(), x, y);
        EXPECT_EQ(different, 0) << "at " << nowMs << " ms";
    }
}

TEST_F(TileChangeTest, TheNewTileIsDrawnTurnedAnimatedAndWhereverItsPictureReaches) {
    struct Case {
        const char* what;
        const char* layer;
        Point cell;
        std::uint32_t gid;
        std::uint32_t nowMs;
        Point pixel;  // in the window, which shows the map from its top-left corner
        int colour;
    };
    const Case cases[] = {
        {"a plain tile", "walls", {4, 4}, WALL_RIGHT, 0, {4 * 16 + 8, 4 * 16 + 8}, GROUND + 2},
        {"its corner", "walls", {4, 4}, WALL_RIGHT, 0, {4 * 16, 4 * 16}, CORNER},
        {"the gate emptied shows the ground",
         "walls",
         {3, 3},
         0,
         0,
         {3 * 16 + 8, 3 * 16 + 8},
         GROUND},
        {"mirrored: the corner on the right",
         "roof",
         {4, 4},
         PLAIN | FLIP_H,
         0,
         {4 * 16 + 15, 4 * 16},
         CORNER},
        {"mirrored: not on the left", "roof", {4, 4}, PLAIN | FLIP_H, 0, {4 * 16, 4 * 16}, GROUND},
        {"upside down: the corner at the bottom",
         "roof",
         {4, 4},
         PLAIN | FLIP_V,
         0,
         {4 * 16, 4 * 16 + 15},
         CORNER},
        {"the animation's first frame",
         "walls",
         {4, 4},
         ANIMATED,
         50,
         {4 * 16 + 8, 4 * 16 + 8},
         GROUND + 5},
        {"its second frame", "walls", {4, 4}, ANIMATED, 150, {4 * 16 + 8, 4 * 16 + 8}, GROUND + 6},
        {"a hidden layer draws nothing",
         "collide",
         {4, 4},
         GATE,
         0,
         {4 * 16 + 8, 4 * 16 + 8},
         GROUND},
        {"over the hero", "roof", {1, 1}, GATE, 0, {1 * 16 + 8, 1 * 16 + 8}, GROUND + 1},
        // The window shows rows 0 to 13: a tile on row 14 that rises into row 13
        // is drawn there, though no picture so tall was used before.
        {"a tall picture from the row below the window",
         "walls",
         {4, 14},
         TREE,
         0,
         {4 * 16 + 4, 13 * 16 + 4},
         BIG},
        {"a tall picture reaching right and up",
         "walls",
         {4, 4},
         TREE,
         0,
         {5 * 16 + 4, 3 * 16 + 4},
         BIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Level> level = build(source);
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->setTile(c.layer, c.cell.x, c.cell.y, c.gid), TileChange::Done);
        BitmapPtr shown;
        render(*level, c.nowMs, shown);
        EXPECT_EQ(renderer->camera(), (Point{0, 0}));
        EXPECT_EQ(getpixel(shown.get(), c.pixel.x, c.pixel.y), c.colour);
    }
}

TEST_F(TileChangeTest, ChangesAreListedOncePerLayerAndCellWithTheLatestTile) {
    std::unique_ptr<Level> level = build(source);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->setTile("walls", 1, 2, GATE), TileChange::Done);
    ASSERT_EQ(level->setTile("ground", 1, 2, WALL_RIGHT | FLIP_H), TileChange::Done);
    ASSERT_EQ(level->setTile("walls", 2, 1, GATE), TileChange::Done);
    ASSERT_EQ(level->setTile("walls", 1, 2, 0), TileChange::Done);
    ASSERT_EQ(level->setTile("walls", 2, 1, 1000), TileChange::BadTile);
    ASSERT_EQ(level->setTile("walls", 2, 1, FLIP_V), TileChange::Done);
    struct Entry {
        std::string layer;
        int x;
        int y;
        std::uint32_t gid;
    };
    const Entry expected[] = {
        {"walls", 1, 2, 0}, {"ground", 1, 2, WALL_RIGHT | FLIP_H}, {"walls", 2, 1, 0}};
    ASSERT_EQ(level->tileChanges().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const ChangedTile& got = level->tileChanges()[i];
        EXPECT_EQ(got.layer, expected[i].layer);
        EXPECT_EQ(got.x, expected[i].x);
        EXPECT_EQ(got.y, expected[i].y);
        EXPECT_EQ(got.gid, expected[i].gid);
    }
    // Applied to a fresh level, they give the same walls.
    std::unique_ptr<Level> again = build(source);
    ASSERT_NE(again, nullptr);
    for (const ChangedTile& change : level->tileChanges())
        ASSERT_EQ(again->setTile(change.layer, change.x, change.y, change.gid), TileChange::Done);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(again->grid().tileAt(x, y).blocked, level->grid().tileAt(x, y).blocked);
}

}  // namespace
