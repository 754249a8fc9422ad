// A map world drawn as Tiled draws the map: tiles of other sizes than the grid
// and tile offsets, image collections, image layers, parallax, opacity, tint,
// the background colour and tile objects. Every map is 60 x 40 cells of 16
// pixels with the hero on (30, 20), so the window's top-left is map pixel
// (328, 216) and the hero covers (152, 104)-(168, 120) of the buffer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LevelData.h"
#include "level/LevelBuilder.h"
#include "level/LevelRenderer.h"
#include "support/Headless.h"
#include "world/Being.h"

namespace {

using leveltest::filled;

constexpr int W = 60, H = 40, CELL = 16;
constexpr int CAMERA_X = 328, CAMERA_Y = 216;
// Palette entries: the tile of GID c in solid.bmp has colour c (1 to 11).
constexpr int RED = 1, BLUE = 2, PURPLE = 3, WHITE = 4, PINK = 5, GREEN = 6, DIM = 12;
constexpr int A = 7, B = 8, C = 9, D = 10, E = 11;
constexpr int HERO = 60;
constexpr std::uint32_t SIZED_GID = 100, COLLECTION_GID = 200;
constexpr std::uint32_t FLIP_H = tmx::FLIP_HORIZONTAL;

// Few colours, far apart, so that the nearest entry to a blend is the one meant:
// PURPLE is RED and BLUE half and half, PINK is WHITE tinted #FF8080, DIM is
// RED at half its strength laid over BLUE at half opacity.
void testPalette(PALETTE pal) {
    for (int i = 0; i < PAL_SIZE; ++i) pal[i] = RGB{63, 63, 0, 0};
    pal[0] = RGB{0, 0, 0, 0};
    pal[RED] = RGB{60, 0, 0, 0};
    pal[BLUE] = RGB{0, 0, 60, 0};
    pal[PURPLE] = RGB{30, 0, 30, 0};
    pal[WHITE] = RGB{60, 60, 60, 0};
    pal[PINK] = RGB{60, 30, 30, 0};
    pal[GREEN] = RGB{0, 60, 0, 0};
    pal[DIM] = RGB{15, 0, 30, 0};
    for (int i = A; i <= E; ++i) pal[i] = RGB{50, 50, static_cast<unsigned char>(i), 0};
    for (int i = 0; i < 12; ++i) pal[HERO + i] = RGB{10, 50, static_cast<unsigned char>(i), 0};
}

tmx::Layer oneTile(std::uint32_t gid, int col, int row) {
    std::vector<std::uint32_t> cells = filled(W, H, 0);
    cells[static_cast<std::size_t>(row) * W + col] = gid;
    return leveltest::tiles("one", cells);
}

tmx::Layer people() {
    return leveltest::objects("people", {leveltest::point("hero", 30 * CELL + 1, 20 * CELL + 1)});
}

tmx::Object tileObject(std::uint32_t gid, double x, double y, double w, double h) {
    tmx::Object o;
    o.gid = gid;
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    return o;
}

// A picture of w x h in `colour`, with `corner` on its top-left pixel.
BitmapPtr picture(int w, int h, int colour, int corner) {
    BitmapPtr bmp = tavotest::makeBitmap(w, h, colour);
    putpixel(bmp.get(), 0, 0, corner);
    return bmp;
}

class MapDrawingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        dir = std::make_unique<tavotest::ScratchDir>();
        testPalette(palette);
        renderer = std::make_unique<LevelRenderer>();
        ASSERT_TRUE(save("solid.bmp", leveltest::solidTiles(CELL, 11, RED)));
        ASSERT_TRUE(save("hero.bmp", leveltest::solidTiles(16, 12, HERO)));
    }
    void TearDown() override { forget(); }

    void forget() {
        if (level) level->grid().removeThing(hero.getPosition().x, hero.getPosition().y);
        level.reset();
    }

    bool save(const std::string& name, const BitmapPtr& bmp) {
        return leveltest::saveSheet(name, bmp.get(), palette);
    }

    tmx::Map world(std::vector<tmx::Layer> layers) {
        tmx::Map map = leveltest::map(W, H, CELL);
        map.tilesets.push_back(leveltest::tileset("solid.bmp", CELL, 11, 11));
        map.layers = std::move(layers);
        return map;
    }

    // Builds the level, puts the hero on its start and draws one frame.
    void draw(const tmx::Map& map, Point heroCell = {30, 20}) {
        forget();
        tmx::ReadError error;
        level = LevelBuilder(palette, HeroSheet{"hero.bmp", 16, 16}).build(map, error);
        ASSERT_NE(level, nullptr) << error.file << ": " << error.what;
        ASSERT_EQ(level->heroStart(), heroCell);
        ASSERT_EQ(level->grid().placeThing(&hero, heroCell.x, heroCell.y), 0);
        level->graphics().advance(0);
        renderer->render(*level, hero);
        ASSERT_EQ(renderer->camera(), (Point{heroCell.x * CELL - 152, heroCell.y * CELL - 104}));
    }

    int count(int x, int y, int w, int h, int colour) {
        return tavotest::countPixels(renderer->buffer(), x, y, w, h, colour);
    }
    int pixel(int x, int y) { return getpixel(renderer->buffer(), x, y); }

    std::unique_ptr<tavotest::ScratchDir> dir;
    PALETTE palette;
    std::unique_ptr<LevelRenderer> renderer;
    std::unique_ptr<Level> level;
    Being hero;
};

struct Rect {
    int x, y, w, h;
};

// The tile's bottom-left on its cell's bottom-left, moved by the tile offset; a
// tile whose cell lies outside the window shows the part that reaches into it.
TEST_F(MapDrawingTest, TilesOfAnySizeStandOnTheirCellMovedByTheirOffset) {
    struct Case {
        const char* what;
        int tileW, tileH, offsetX, offsetY;
        int col, row;
        Rect shown;
    };
    const Case cases[] = {
        {"32x16 from the column left of the window", 32, 16, 0, 0, 19, 15, {0, 24, 8, 16}},
        {"16x48 from two rows below the window", 16, 48, 0, 0, 35, 28, {232, 200, 16, 24}},
        {"48x48 inside, offset (4, 6)", 48, 48, 4, 6, 25, 16, {76, 14, 48, 48}},
        {"offset +20 brings one in from the left", 16, 16, 20, 0, 19, 15, {0, 24, 12, 16}},
        {"offset -20 brings one in from the right", 16, 16, -20, 0, 41, 15, {308, 24, 12, 16}},
        {"offset -20 lifts one from the row below", 16, 16, 0, -20, 35, 28, {232, 212, 16, 12}},
        {"offset +20 hangs one from the row above", 16, 16, 0, 20, 35, 12, {232, 0, 16, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(save("sized.bmp", tavotest::makeBitmap(c.tileW, c.tileH, A)));
        tmx::Map map = world({oneTile(SIZED_GID, c.col, c.row), people()});
        tmx::Tileset sized = leveltest::tileset("sized.bmp", 0, 1, 1, SIZED_GID);
        sized.tileWidth = c.tileW;
        sized.tileHeight = c.tileH;
        sized.tileOffsetX = c.offsetX;
        sized.tileOffsetY = c.offsetY;
        map.tilesets.push_back(sized);
        draw(map);
        const int area = c.shown.w * c.shown.h;
        EXPECT_EQ(count(c.shown.x, c.shown.y, c.shown.w, c.shown.h, A), area);
        EXPECT_EQ(count(0, 0, LevelRenderer::VIEW_W, LevelRenderer::VIEW_H, A), area);
    }
}

// Each tile its own picture of its own size, flipped and animated across pictures.
TEST_F(MapDrawingTest, ImageCollectionTilesShowTheirOwnPictures) {
    ASSERT_TRUE(save("narrow.bmp", picture(8, 24, B, C)));
    ASSERT_TRUE(save("flat.bmp", picture(40, 8, D, D)));
    tmx::Tileset collection;
    collection.firstGid = COLLECTION_GID;
    collection.name = "things";
    collection.imageCollection = true;
    collection.tileWidth = 40;
    collection.tileHeight = 24;
    collection.tileCount = 3;
    collection.tiles.resize(3);
    for (std::uint32_t i = 0; i < 3; ++i) collection.tiles[i].id = i;
    collection.tiles[0].image.source = "narrow.bmp";
    collection.tiles[1].image.source = "flat.bmp";
    collection.tiles[2].animation = {{0, 100}, {1, 100}};
    std::vector<std::uint32_t> cells = filled(W, H, 0);
    cells[16 * W + 25] = COLLECTION_GID;
    cells[16 * W + 27] = COLLECTION_GID | FLIP_H;
    cells[18 * W + 25] = COLLECTION_GID + 1;
    cells[14 * W + 30] = COLLECTION_GID + 2;
    tmx::Map map = world({leveltest::tiles("things", cells), people()});
    map.tilesets.push_back(collection);
    draw(map);

    EXPECT_EQ(pixel(72, 32), C);  // the corner, on the top-left
    EXPECT_EQ(count(72, 32, 8, 24, B), 8 * 24 - 1);
    EXPECT_EQ(pixel(111, 32), C);  // flipped: on the top-right
    EXPECT_EQ(count(104, 32, 8, 24, B), 8 * 24 - 1);
    EXPECT_EQ(count(72, 80, 40, 8, D), 40 * 8);
    EXPECT_EQ(count(152, 0, 8, 24, B), 8 * 24 - 1);  // the animation's first frame
    EXPECT_EQ(count(152, 16, 40, 8, D), 0);

    level->graphics().advance(150);
    renderer->render(*level, hero);
    EXPECT_EQ(count(152, 16, 40, 8, D), 40 * 8);  // its second frame, of another size
    EXPECT_EQ(count(152, 0, 8, 16, B), 0);
}

// An image layer at its offset, repeated edge to edge along the axes it says.
TEST_F(MapDrawingTest, ImageLayersRepeatAlongTheirAxes) {
    ASSERT_TRUE(save("band.bmp", tavotest::makeBitmap(24, 20, E)));
    struct Case {
        const char* what;
        bool repeatX, repeatY;
        Rect covered;
    };
    const Case cases[] = {
        {"once", false, false, {12, 4, 24, 20}},
        {"across", true, false, {0, 4, 320, 20}},
        {"down", false, true, {12, 0, 24, 224}},
        {"both", true, true, {0, 0, 320, 224}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tmx::Layer image;
        image.kind = tmx::Layer::Kind::Image;
        image.image.image.source = "band.bmp";
        image.image.repeatX = c.repeatX;
        image.image.repeatY = c.repeatY;
        image.offsetX = CAMERA_X + 12;
        image.offsetY = CAMERA_Y + 4;
        draw(world({people(), image}));
        const int area = c.covered.w * c.covered.h;
        EXPECT_EQ(count(c.covered.x, c.covered.y, c.covered.w, c.covered.h, E), area);
        EXPECT_EQ(count(0, 0, 320, 224, E), area);
    }
}

// Tiled's preview: a layer moves by (1 - factor) times the distance from the
// parallax origin to the window's centre. The tile is on map pixel (480, 224).
TEST_F(MapDrawingTest, ParallaxMovesALayerAgainstTheCamera) {
    struct Case {
        const char* what;
        double factorX, factorY;
        double originX, originY;
        Point heroCell;
        Point shown;
    };
    const Case cases[] = {
        {"1: with the map", 1, 1, 400, 300, {30, 20}, {152, 8}},
        {"0.5 of the way", 0.5, 0.5, 400, 300, {30, 20}, {196, 22}},
        {"0: fixed on the screen", 0, 0, 400, 300, {30, 20}, {240, 36}},
        {"0: still there when the camera moves", 0, 0, 400, 300, {31, 21}, {240, 36}},
        {"0.5 across, 1 down", 0.5, 1, 400, 300, {30, 20}, {196, 8}},
        {"the window's centre on the origin", 0.5, 0, 488, 328, {30, 20}, {152, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tmx::Layer layer = oneTile(A, 30, 14);
        layer.parallaxX = c.factorX;
        layer.parallaxY = c.factorY;
        tmx::Map map = world(
            {layer, leveltest::objects("people", {leveltest::point("hero", c.heroCell.x * CELL + 1,
                                                                   c.heroCell.y * CELL + 1)})});
        map.parallaxOriginX = c.originX;
        map.parallaxOriginY = c.originY;
        draw(map, c.heroCell);
        EXPECT_EQ(count(c.shown.x, c.shown.y, 16, 16, A), 256);
    }
}

// Opacity through the palette's translucency table, tint through a colour table:
// a layer over BLUE everywhere.
TEST_F(MapDrawingTest, OpacityAndTintBlendThroughThePalette) {
    struct Case {
        const char* what;
        std::uint32_t gid;
        double opacity;
        std::uint32_t tint;
        int seen;
    };
    const Case cases[] = {
        {"opaque red", RED, 1, 0xFFFFFFFFu, RED},
        {"red at 50%: half and half", RED, 0.5, 0xFFFFFFFFu, PURPLE},
        {"red at 0: not drawn", RED, 0, 0xFFFFFFFFu, BLUE},
        {"white tinted #FF8080", WHITE, 1, 0xFFFF8080u, PINK},
        {"white tinted with an alpha of 0: not drawn", WHITE, 1, 0x00FF8080u, BLUE},
        {"red tinted #80FFFFFF: a quarter of red over half of blue", RED, 1, 0x80FFFFFFu, DIM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tmx::Layer over = leveltest::tiles("over", filled(W, H, c.gid));
        over.opacity = c.opacity;
        over.tint = c.tint;
        draw(world({leveltest::tiles("under", filled(W, H, BLUE)), over, people()}));
        EXPECT_EQ(count(0, 0, 320, 100, c.seen), 320 * 100);
    }
}

TEST_F(MapDrawingTest, TheBackgroundColourFillsWhatNoLayerCovers) {
    tmx::Map map = world({oneTile(A, 30, 14), people()});
    draw(map);
    EXPECT_EQ(count(0, 0, 100, 100, 0), 100 * 100);
    map.hasBackground = true;
    map.background = 0xFF00F000u;  // the nearest entry: GREEN
    draw(map);
    EXPECT_EQ(count(0, 0, 100, 100, GREEN), 100 * 100);
    EXPECT_EQ(count(152, 8, 16, 16, A), 256);
}

// Two tile objects overlap on (80, 68)-(88, 74): A is first in the file and lower
// on the map. Top-down, the lower one is drawn last; by index, the later one.
// Objects that become beings, and hidden ones, are not drawn as objects (the
// character placed as a tile object shows its tile as a character). A tile object is
// moved by its tile offset, stretched with it as Tiled's renderer does.
TEST_F(MapDrawingTest, TileObjectsAreSortedScaledAndFlippedAsTheLayerSays) {
    ASSERT_TRUE(save("narrow.bmp", picture(8, 24, B, C)));
    tmx::Tileset collection;
    collection.firstGid = COLLECTION_GID;
    collection.name = "things";
    collection.imageCollection = true;
    collection.tileWidth = 8;
    collection.tileHeight = 24;
    collection.tileCount = 1;
    collection.tiles.resize(1);
    collection.tiles[0].image.source = "narrow.bmp";
    collection.tileOffsetX = 2;
    collection.tileOffsetY = 4;
    for (bool topDown : {true, false}) {
        SCOPED_TRACE(topDown ? "top-down" : "by index");
        tmx::Object heroTile = tileObject(E, 480, 336, 16, 16);  // on (30, 20)
        heroTile.name = "hero";
        tmx::Object hidden = tileObject(D, 600, 300, 16, 16);
        hidden.visible = false;
        tmx::Object npc = tileObject(E, 600, 400, 16, 16);
        npc.type = "npc";
        npc.name = "someone";
        tmx::Layer things = leveltest::objects(
            "things", {tileObject(A, 400, 300, 16, 16), tileObject(B, 408, 290, 16, 16),
                       tileObject(C, 500, 340, 32, 24), hidden,
                       tileObject(COLLECTION_GID | FLIP_H, 450, 330, 8, 24),
                       tileObject(COLLECTION_GID, 540, 400, 16, 12), npc});
        things.objects.drawTopDown = topDown;
        tmx::Map map = world({leveltest::objects("people", {heroTile}), things});
        map.tilesets.push_back(collection);
        draw(map);

        EXPECT_EQ(count(80, 68, 8, 6, topDown ? A : B), 8 * 6);
        EXPECT_EQ(count(72, 68, 8, 16, A), 8 * 16);
        EXPECT_EQ(count(88, 58, 8, 16, B), 8 * 16);
        EXPECT_EQ(count(172, 100, 32, 24, C), 32 * 24);  // 16x16 stretched to 32x24
        EXPECT_EQ(count(0, 0, 320, 224, C), 32 * 24 + 1 + 2);
        // Moved by the tile offset (2, 4): the flipped picture's corner on its right.
        EXPECT_EQ(pixel(131, 94), C);
        EXPECT_EQ(count(124, 94, 8, 24, B), 8 * 24 - 1);
        // 8x24 stretched to 16x12, its offset with it to (4, 2); the corner 2x1.
        EXPECT_EQ(count(216, 174, 2, 1, C), 2);
        EXPECT_EQ(count(216, 174, 16, 12, B), 16 * 12 - 2);
        EXPECT_EQ(count(0, 0, 320, 224, D), 0);
        EXPECT_EQ(count(0, 0, 320, 224, E), 16 * 16);  // the character, once
    }
}

}  // namespace
