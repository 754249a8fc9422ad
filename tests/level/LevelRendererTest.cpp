// A level drawn through the camera: the layers under the hero, the hero, the
// layers over it, the window held inside the map and following a walk pixel by
// pixel. Levels of 16- and 32-pixel cells, with a 16x16 hero.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LevelData.h"
#include "engine/Timers.h"
#include "level/LevelBuilder.h"
#include "level/LevelRenderer.h"
#include "support/Headless.h"
#include "world/Being.h"
#include "world/Direction.h"

namespace {

using leveltest::filled;
using leveltest::tiles;

// Colours of the tiles: GID 1 ground (with MARK on its top-left pixel), GID 2
// a landmark, GID 3 a roof over the top half of its cell (the bottom half is
// 0, transparent), GID 4 a tile only hidden layers use. The hero's frame c is
// HERO + c; standing, facing down, it shows frame 7.
constexpr int GROUND = 40;
constexpr int MARK = 41;
constexpr int LANDMARK = 42;
constexpr int ROOF = 43;
constexpr int HIDDEN = 44;
constexpr int HERO = 60;
constexpr int STANDING = HERO + 7;
constexpr std::uint32_t GROUND_GID = 1, LANDMARK_GID = 2, ROOF_GID = 3, HIDDEN_GID = 4;
constexpr std::uint32_t PHASE_TICKS = 126;  // a walk phase ends after more than 125 ms

struct LevelPlan {
    int cell;
    int w;
    int h;
    Point hero;
    std::vector<Point> landmarks;
    std::vector<Point> roofs;
    std::vector<Point> hidden;
};

class LevelRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        dir = std::make_unique<tavotest::ScratchDir>();
        leveltest::distinctPalette(palette);
        ASSERT_TRUE(
            leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, HERO).get(), palette));
        renderer = std::make_unique<LevelRenderer>();
        ASSERT_NE(renderer->buffer(), nullptr);
        setAnimTicks(1000);
    }

    void TearDown() override {
        if (level) level->grid().removeThing(hero.getPosition().x, hero.getPosition().y);
    }

    // Builds the level from `plan` and puts the hero on its start cell.
    void build(const LevelPlan& plan) {
        const int s = plan.cell;
        const std::string sheet = "tiles" + std::to_string(s) + ".bmp";
        BitmapPtr tilesBmp(create_bitmap_ex(8, 4 * s, s));
        clear_to_color(tilesBmp.get(), 0);
        rectfill(tilesBmp.get(), 0, 0, s - 1, s - 1, GROUND);
        putpixel(tilesBmp.get(), 0, 0, MARK);
        rectfill(tilesBmp.get(), s, 0, 2 * s - 1, s - 1, LANDMARK);
        rectfill(tilesBmp.get(), 2 * s, 0, 3 * s - 1, s / 2 - 1, ROOF);
        rectfill(tilesBmp.get(), 3 * s, 0, 4 * s - 1, s - 1, HIDDEN);
        ASSERT_TRUE(leveltest::saveSheet(sheet, tilesBmp.get(), palette));

        tmx::Map map = leveltest::map(plan.w, plan.h, s);
        map.tilesets.push_back(leveltest::tileset(sheet, s, 4, 4));
        std::vector<std::uint32_t> ground = filled(plan.w, plan.h, GROUND_GID);
        for (Point p : plan.landmarks) ground[p.y * plan.w + p.x] = LANDMARK_GID;
        std::vector<std::uint32_t> roof = filled(plan.w, plan.h, 0);
        for (Point p : plan.roofs) roof[p.y * plan.w + p.x] = ROOF_GID;
        std::vector<std::uint32_t> hidden = filled(plan.w, plan.h, 0);
        for (Point p : plan.hidden) hidden[p.y * plan.w + p.x] = HIDDEN_GID;
        map.layers.push_back(tiles("ground", ground));
        map.layers.push_back(tiles("hidden under", hidden, false));
        map.layers.push_back(leveltest::objects(
            "people", {leveltest::point("hero", plan.hero.x * s + 1, plan.hero.y * s + 1)}));
        map.layers.push_back(tiles("roof", roof));
        map.layers.push_back(tiles("hidden over", hidden, false));

        const LevelBuilder builder(palette, HeroSheet{"hero.bmp", 16, 16});
        tmx::ReadError error;
        level = builder.build(std::move(map), error);
        ASSERT_NE(level, nullptr) << error.file << ": " << error.what;
        ASSERT_EQ(level->heroStart(), plan.hero);
        ASSERT_EQ(level->grid().placeThing(&hero, plan.hero.x, plan.hero.y), 0);
    }

    BITMAP* buffer() { return renderer->buffer(); }
    int count(int x, int y, int w, int h, int colour) {
        return tavotest::countPixels(buffer(), x, y, w, h, colour);
    }

    std::unique_ptr<tavotest::ScratchDir> dir;
    PALETTE palette;
    std::unique_ptr<LevelRenderer> renderer;
    std::unique_ptr<Level> level;
    Being hero;
};

// A 6 x 5 level, smaller than the window: everything at the top-left, 0 beside it.
TEST_F(LevelRendererTest, UnderLayerHeroOverLayerAndNothingBesideASmallMap) {
    for (int s : {16, 32}) {
        SCOPED_TRACE("cells of " + std::to_string(s));
        TearDown();
        build({s, 6, 5, {2, 2}, {}, {{2, 2}, {4, 1}}, {{1, 1}, {2, 2}}});
        clear_to_color(buffer(), 255);  // the last frame's picture must not remain
        renderer->render(*level, hero);
        EXPECT_EQ(renderer->camera(), (Point{0, 0}));

        // Plain ground, and the hidden layers drew nothing on (1, 1).
        EXPECT_EQ(getpixel(buffer(), s, s), MARK);
        EXPECT_EQ(count(s, s, s, s, GROUND), s * s - 1);
        // Under the roof's transparent half, ground at (4, 1).
        EXPECT_EQ(count(4 * s, s, s, s / 2, ROOF), s * s / 2);
        EXPECT_EQ(count(4 * s, s + s / 2, s, s / 2, GROUND), s * s / 2);
        // The hero's cell: the roof over the top half, the hero standing on the
        // cell's bottom edge, centred across it, ground beside it.
        const int heroX = 2 * s + (s - 16) / 2;
        const int heroY = 3 * s - 16;
        EXPECT_EQ(count(2 * s, 2 * s, s, s / 2, ROOF), s * s / 2);
        EXPECT_EQ(count(heroX, heroY + 8, 16, 8, STANDING), 16 * 8);
        EXPECT_EQ(count(2 * s, 2 * s, s, s, STANDING), 16 * 8 + (s == 32 ? 16 * 8 : 0));
        EXPECT_EQ(count(2 * s, 2 * s, s, s, GROUND), s == 32 ? s * s / 2 - 16 * 16 : 0);
        // Beside and below the map: 0.
        EXPECT_EQ(count(6 * s, 0, 320 - 6 * s, 224, 0), (320 - 6 * s) * 224);
        EXPECT_EQ(count(0, 5 * s, 6 * s, 224 - 5 * s, 0), 6 * s * (224 - 5 * s));
        EXPECT_EQ(count(0, 0, 6 * s, 5 * s, 0), 0);
    }
}

// Large levels: the hero's cell is centred in the window unless that would
// show past the map's edge; there the window stops at the edge.
TEST_F(LevelRendererTest, CameraCentresTheHeroAndStopsAtTheMapEdges) {
    struct Case {
        const char* what;
        int cell;
        int w;
        int h;
        Point hero;
        Point camera;
    };
    const Case cases[] = {
        {"16: top-left corner", 16, 40, 30, {1, 1}, {0, 0}},
        {"16: middle, centred", 16, 40, 30, {20, 15}, {168, 136}},
        {"16: bottom-right corner", 16, 40, 30, {39, 29}, {320, 256}},
        {"16: right edge, middle height", 16, 40, 30, {38, 14}, {320, 120}},
        {"16: a low map keeps y at 0", 16, 40, 8, {25, 4}, {248, 0}},
        {"32: middle, centred", 32, 20, 15, {10, 7}, {176, 128}},
        {"32: left edge, bottom", 32, 20, 15, {0, 14}, {0, 256}},
        {"32: bottom-right corner", 32, 20, 15, {19, 14}, {320, 256}},
        {"32: a narrow map keeps x at 0", 32, 8, 15, {6, 7}, {0, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        const Point corner = {c.w - 1, c.h - 1};
        build({c.cell, c.w, c.h, c.hero, {{0, 0}, corner}, {}, {}});
        renderer->render(*level, hero);
        const Point cam = renderer->camera();
        EXPECT_EQ(cam, c.camera);
        const int s = c.cell;

        // The hero where its cell is, seen through the camera.
        const int heroX = c.hero.x * s - cam.x + (s - 16) / 2;
        const int heroY = (c.hero.y + 1) * s - cam.y - 16;
        EXPECT_EQ(count(heroX, heroY, 16, 16, STANDING), 256);
        if (c.camera.x != 0 && c.camera.x != c.w * s - 320) {
            EXPECT_EQ(c.hero.x * s + s / 2 - cam.x, 160);  // the cell's centre mid-window
        }
        // The ground's grid: the mark of a neighbouring cell where it belongs.
        const Point next = {c.hero.x > 0 ? c.hero.x - 1 : c.hero.x + 1, c.hero.y};
        EXPECT_EQ(getpixel(buffer(), next.x * s - cam.x, next.y * s - cam.y), MARK);
        EXPECT_EQ(getpixel(buffer(), next.x * s - cam.x + 1, next.y * s - cam.y), GROUND);
        // The landmarks in the map's corners, where the window shows them.
        for (Point p : {Point{0, 0}, corner}) {
            if (p == c.hero) continue;  // the hero stands on it
            const int x = p.x * s - cam.x;
            const int y = p.y * s - cam.y;
            if (x >= 0 && y >= 0 && x + s <= 320 && y + s <= 224) {
                EXPECT_EQ(count(x, y, s, s, LANDMARK), s * s);
            }
        }
        // The map covers the window wherever it is large enough; 0 past it.
        const int mapRight = c.w * s - cam.x;
        const int mapBottom = c.h * s - cam.y;
        const int shownW = mapRight < 320 ? mapRight : 320;
        const int shownH = mapBottom < 224 ? mapBottom : 224;
        EXPECT_EQ(count(0, 0, shownW, shownH, 0), 0);
        EXPECT_EQ(count(0, shownH, 320, 224 - shownH, 0), 320 * (224 - shownH));
        EXPECT_EQ(count(shownW, 0, 320 - shownW, 224, 0), (320 - shownW) * 224);
    }
}

// A step slides the hero a quarter cell each phase; the window follows it
// pixel for pixel, keeping it in the middle, until the window meets an edge.
TEST_F(LevelRendererTest, AWalkingHeroMovesTheCameraByPixels) {
    struct Case {
        const char* what;
        int cell;
        int w;
        int h;
        Point start;
        std::int32_t direction;
        std::vector<Point> cameras;  // one per frame: the step's start, 3 phases, the end
        std::vector<Point> heroAt;   // the hero's top-left in the buffer, per frame
    };
    const Case cases[] = {
        {"16, right in the middle",
         16,
         40,
         30,
         {20, 15},
         DIR_RIGHT,
         {{168, 136}, {172, 136}, {176, 136}, {180, 136}, {184, 136}},
         {{152, 104}, {152, 104}, {152, 104}, {152, 104}, {152, 104}}},
        {"32, right in the middle",
         32,
         20,
         15,
         {10, 7},
         DIR_RIGHT,
         {{176, 128}, {184, 128}, {192, 128}, {200, 128}, {208, 128}},
         {{152, 112}, {152, 112}, {152, 112}, {152, 112}, {152, 112}}},
        {"32, up in the middle",
         32,
         20,
         15,
         {10, 7},
         DIR_UP,
         {{176, 128}, {176, 120}, {176, 112}, {176, 104}, {176, 96}},
         {{152, 112}, {152, 112}, {152, 112}, {152, 112}, {152, 112}}},
        {"16, down by the bottom edge: the window stays, the hero moves",
         16,
         40,
         30,
         {20, 27},
         DIR_DOWN,
         {{168, 256}, {168, 256}, {168, 256}, {168, 256}, {168, 256}},
         {{152, 176}, {152, 180}, {152, 184}, {152, 188}, {152, 192}}},
        {"16, into the bottom edge's reach: the window moves, then stops",
         16,
         40,
         30,
         {20, 22},
         DIR_DOWN,
         {{168, 248}, {168, 252}, {168, 256}, {168, 256}, {168, 256}},
         {{152, 104}, {152, 104}, {152, 104}, {152, 108}, {152, 112}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        hero.setFacing(DIR_DOWN);
        build({c.cell, c.w, c.h, c.start, {}, {}, {}});
        ASSERT_EQ(hero.walk(&level->grid(), c.direction), 0);
        std::uint32_t now = 5000;
        for (std::size_t frame = 0; frame < c.cameras.size(); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            setAnimTicks(now);
            renderer->render(*level, hero);
            EXPECT_EQ(renderer->camera(), c.cameras[frame]);
            const int colour = getpixel(buffer(), c.heroAt[frame].x, c.heroAt[frame].y);
            EXPECT_GE(colour, HERO);
            EXPECT_LT(colour, HERO + 12);
            EXPECT_EQ(count(c.heroAt[frame].x, c.heroAt[frame].y, 16, 16, colour), 256);
            now += PHASE_TICKS;
        }
        EXPECT_EQ(hero.isMoving(), 0);
    }
}

// The buffer is shown at twice its size from row 32 of the screen.
TEST_F(LevelRendererTest, ShowPutsTheBufferOnScreenAtTwiceItsSize) {
    build({16, 6, 5, {2, 2}, {{0, 0}}, {}, {}});
    renderer->render(*level, hero);
    tavotest::clearScreen();
    renderer->show();
    BITMAP* scr = tavotest::testScreen();
    EXPECT_EQ(tavotest::countPixels(scr, 0, 0, 640, 32, 0), 640 * 32);
    EXPECT_EQ(tavotest::countPixels(scr, 0, 32, 32, 32, LANDMARK), 32 * 32);
    EXPECT_EQ(tavotest::countPixels(scr, 64, 96, 32, 32, STANDING), 32 * 32);
    EXPECT_EQ(getpixel(scr, 32, 64), MARK);
    EXPECT_EQ(getpixel(scr, 33, 65), MARK);
    EXPECT_EQ(getpixel(scr, 34, 64), GROUND);
    EXPECT_EQ(tavotest::countPixels(scr, 192, 32, 448, 448, 0), 448 * 448);
}

}  // namespace

// Fault: a tile taller than the map's cells (a 16x32 tree on a 16-pixel grid)
// was drawn from its cell's top edge down into the cell below. Tiled aligns
// such a tile with its cell's bottom-left corner, so it reaches up instead, and
// one standing just below the window shows its top there.
TEST(LevelRendererTallTileTest, TilesTallerThanTheGridStandOnTheirCell) {
    constexpr int TREE = 90;
    tavotest::useHeadlessAllegro();
    tavotest::ScratchDir dir;
    PALETTE palette;
    leveltest::distinctPalette(palette);
    ASSERT_TRUE(
        leveltest::saveSheet("ground.bmp", leveltest::solidTiles(16, 1, GROUND).get(), palette));
    BitmapPtr tree(create_bitmap_ex(8, 16, 32));
    clear_to_color(tree.get(), TREE);
    ASSERT_TRUE(leveltest::saveSheet("tree.bmp", tree.get(), palette));
    ASSERT_TRUE(
        leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, HERO).get(), palette));

    tmx::Map map = leveltest::map(20, 30, 16);
    map.tilesets.push_back(leveltest::tileset("ground.bmp", 16, 1, 1));
    tmx::Tileset trees = leveltest::tileset("tree.bmp", 16, 1, 1, 10);
    trees.tileHeight = 32;
    map.tilesets.push_back(trees);
    std::vector<std::uint32_t> plants = filled(20, 30, 0);
    plants[2 * 20 + 1] = 10;   // stands on (1, 2)
    plants[14 * 20 + 5] = 10;  // stands on (5, 14), the first row below the window
    map.layers.push_back(tiles("ground", filled(20, 30, 1)));
    map.layers.push_back(tiles("plants", plants));
    map.layers.push_back(leveltest::objects("people", {leveltest::point("hero", 8 * 16, 8)}));
    tmx::ReadError error;
    std::unique_ptr<Level> level =
        LevelBuilder(palette, HeroSheet{"hero.bmp", 16, 16}).build(std::move(map), error);
    ASSERT_NE(level, nullptr) << error.what;
    Being hero;
    ASSERT_EQ(level->grid().placeThing(&hero, 8, 0), 0);
    LevelRenderer renderer;
    renderer.render(*level, hero);
    ASSERT_EQ(renderer.camera(), (Point{0, 0}));

    BITMAP* out = renderer.buffer();
    EXPECT_EQ(tavotest::countPixels(out, 16, 16, 16, 32, TREE), 16 * 32);
    EXPECT_EQ(tavotest::countPixels(out, 16, 48, 16, 16, GROUND), 16 * 16);
    EXPECT_EQ(tavotest::countPixels(out, 80, 208, 16, 16, TREE), 16 * 16);
    level->grid().removeThing(8, 0);
}
