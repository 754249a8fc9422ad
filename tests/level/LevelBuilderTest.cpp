// From a map's data to a playable level: the palette it is drawn in, which
// layers lie under and over the occupants, the walls its tiles make and where
// the hero starts. The pictures are 8-bit BMPs written here for each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LevelData.h"
#include "level/LevelBuilder.h"
#include "support/Headless.h"
#include "world/Direction.h"

namespace {

using leveltest::filled;
using leveltest::objects;
using leveltest::point;
using leveltest::tiles;

// Feeds small maps made in memory to LevelBuilder and reads the finished Level back through its
// palette, layers, grid, hero start and file list. The fixture writes sheets of solid-coloured
// tiles, so a single pixel tells which tile was drawn: GID g of tiles.bmp shows palette entry
// GROUND + g - 1. A typical test takes baseMap, gives some tiles properties, pushes layers in
// drawing order and calls build, which returns null and fills `error` when the map is refused.
constexpr int GROUND = 40;  // colour of tile 0 of tiles.bmp; tile i is GROUND + i
constexpr int HERO = 60;    // colour of frame 0 of hero.bmp; frame c is HERO + c

// Compares the three colour components only; Allegro's RGB also has a filler byte, which says
// nothing about the colour.
bool sameColour(const RGB& a, const RGB& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Both arguments must point to full palettes of PAL_SIZE entries, since all of them are read
// unless a difference is found earlier.
bool samePalette(const RGB* a, const RGB* b) {
    for (int i = 0; i < PAL_SIZE; ++i) {
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
    }
    return true;
}

// Holds the scratch directory, the palettes and the last build's error. The sheets are written
// afresh for each test, so a test may add pictures of its own without affecting another.
class LevelBuilderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Allegro has to be running before the first bitmap is made or saved below.
        tavotest::useHeadlessAllegro();
        dir = std::make_unique<tavotest::ScratchDir>();
        leveltest::distinctPalette(sheetPalette);
        leveltest::otherPalette(otherColours);
        // All entries are one colour, so the fallback cannot be mistaken for a palette that tells
        // its entries apart.
        for (int i = 0; i < PAL_SIZE; ++i) fallback[i] = RGB{7, 7, 7, 0};
        ASSERT_TRUE(leveltest::saveSheet("tiles.bmp", leveltest::solidTiles(16, 8, GROUND).get(),
                                         sheetPalette));
        ASSERT_TRUE(leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, HERO).get(),
                                         sheetPalette));
    }

    // A w x h map of 16-pixel cells with tiles.bmp as its one tileset (GIDs 1-8).
    tmx::Map baseMap(int w, int h) {
        tmx::Map map = leveltest::map(w, h, 16);
        map.tilesets.push_back(leveltest::tileset("tiles.bmp", 16, 8, 8));
        return map;
    }

    // Takes the map by value, so a test can pass a copy and go on changing its own, or move it in
    // when it is done.
    std::unique_ptr<Level> build(tmx::Map map) {
        const LevelBuilder builder(fallback, HeroSheet{"hero.bmp", 16, 16});
        // Cleared first, so that whatever it holds afterwards comes from this build.
        error = {};
        return builder.build(std::move(map), error);
    }

    // The colour a drawable shows at its top-left pixel, or -1 for nothing.
    int colourOf(Level& level, std::uint32_t drawable) {
        // One pixel is enough because the test sheets' tiles are solid. An empty cell has no
        // picture and gives -1, which is no palette index.
        BITMAP* picture = level.graphics().picture(drawable);
        return picture ? getpixel(picture, 0, 0) : -1;
    }

    // Held by pointer so that the directory is made inside SetUp, after Allegro has been started,
    // and not together with the fixture.
    std::unique_ptr<tavotest::ScratchDir> dir;
    PALETTE sheetPalette;
    PALETTE otherColours;
    PALETTE fallback;
    tmx::ReadError error;
};

// Palettes kept exactly; palettes built from the pictures are PaletteChoiceTest's.
TEST_F(LevelBuilderTest, PaletteComesFromTheMapElseTheSharedPaletteElseTheFallback) {
    ASSERT_TRUE(leveltest::saveSheet("other.bmp", leveltest::solidTiles(16, 8, GROUND).get(),
                                     otherColours));
    // Has other pixel values than tiles.bmp but the same palette, so the row that uses both shows
    // that it is the palettes that must agree, not the pictures.
    ASSERT_TRUE(
        leveltest::saveSheet("tiles2.bmp", leveltest::solidTiles(16, 8, 90).get(), sheetPalette));
    struct Case {
        const char* what;
        const char* paletteProperty;  // null: none
        std::vector<const char*> sheets;
        const RGB* expected;
    };
    // The second row mixes sheets of two palettes, yet the picture the map names still decides.
    // Without that property, sheets that agree supply the palette, and with no sheets either the
    // fallback is used.
    const Case cases[] = {
        {"the map's palette picture", "other.bmp", {"tiles.bmp"}, otherColours},
        {"the map's palette picture over pictures in other palettes",
         "other.bmp",
         {"tiles.bmp", "other.bmp"},
         otherColours},
        {"every picture in one palette: that palette",
         nullptr,
         {"tiles.bmp", "tiles2.bmp"},
         sheetPalette},
        {"no tilesets: the fallback", nullptr, {}, fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tmx::Map map = leveltest::map(3, 3, 16);
        if (c.paletteProperty)
            map.properties.items.push_back({"palette", "file", c.paletteProperty});
        // Each tileset declares one tile, so moving on by 1 keeps the GID ranges apart: the first
        // sheet has GID 1, the second GID 2.
        std::uint32_t firstGid = 1;
        for (const char* sheet : c.sheets) {
            map.tilesets.push_back(leveltest::tileset(sheet, 16, 1, 1, firstGid));
            firstGid += 1;
        }
        std::unique_ptr<Level> level = build(std::move(map));
        ASSERT_NE(level, nullptr) << error.file << ": " << error.what;
        EXPECT_TRUE(samePalette(level->palette(), c.expected));
    }
}

// A sheet drawn in another palette comes out in the level's with its own colours.
TEST_F(LevelBuilderTest, SheetsAreRedrawnInTheChosenPalette) {
    // other2.bmp holds GROUND..GROUND+7 of the level palette at other indices.
    PALETTE shuffled;
    // Entries 100 to 107 are overwritten with the colours tiles.bmp has at 40 to 47. The new sheet
    // is drawn in 100 to 107, so it looks the same as tiles.bmp while its pixel values differ.
    leveltest::otherPalette(shuffled);
    for (int i = 0; i < 8; ++i) shuffled[100 + i] = sheetPalette[GROUND + i];
    ASSERT_TRUE(
        leveltest::saveSheet("other2.bmp", leveltest::solidTiles(16, 8, 100).get(), shuffled));
    tmx::Map map = baseMap(2, 1);
    map.tilesets.push_back(leveltest::tileset("other2.bmp", 16, 8, 8, 9));
    // GID 3 is tile 2 of tiles.bmp. The second tileset starts at GID 9, so 9 + 5 = 14 is tile 5 of
    // other2.bmp, drawn there with value 105.
    map.layers.push_back(tiles("ground", {3, 9 + 5}));
    std::unique_ptr<Level> level = build(std::move(map));
    ASSERT_NE(level, nullptr) << error.what;
    // The pixels are looked up in the level's own palette and compared as colours, because the
    // index a colour ends up at is up to the builder.
    const RGB* colours = level->palette();
    EXPECT_TRUE(sameColour(colours[colourOf(*level, level->underLayers()[0][0])],
                           sheetPalette[GROUND + 2]));
    EXPECT_TRUE(sameColour(colours[colourOf(*level, level->underLayers()[0][1])],
                           sheetPalette[GROUND + 5]));
}

// A picture that cannot be used is reported under its own name, while a tile number that does not
// fit its sheet is reported under the map's name together with the layer.
TEST_F(LevelBuilderTest, FailuresNameTheFileAndWhatIsWrong) {
    // Both the bitmap and its colour are made for 24 bits explicitly, so the picture is in true
    // colour whatever depth Allegro is set to.
    BitmapPtr rgb(create_bitmap_ex(24, 16, 16));
    clear_to_color(rgb.get(), makecol24(200, 10, 10));
    ASSERT_EQ(save_bitmap("rgb.bmp", rgb.get(), nullptr), 0);
    struct Case {
        const char* what;
        const char* paletteProperty;
        const char* sheet;
        std::vector<std::uint32_t> gids;
        std::string file;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"palette picture missing", "gone.bmp", "tiles.bmp", {1, 1}, "gone.bmp", {"cannot open"}},
        {"palette picture in true colour",
         "rgb.bmp",
         "tiles.bmp",
         {1, 1},
         "rgb.bmp",
         {"256 colours"}},
        {"sheet missing", nullptr, "nothere.bmp", {1, 1}, "nothere.bmp", {"cannot open"}},
        {"tile beyond the sheet",
         nullptr,
         "tiles.bmp",
         {1, 9},
         "test.tmx",
         {"layer 'ground'", "tile 8", "outside"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tmx::Map map = leveltest::map(2, 1, 16);
        if (c.paletteProperty)
            map.properties.items.push_back({"palette", "file", c.paletteProperty});
        // Declares 16 tiles in 8 columns although tiles.bmp has only the 8 of its first row. GID 9
        // is therefore within the tileset but is tile 8, which would lie below the picture's edge.
        map.tilesets.push_back(leveltest::tileset(c.sheet, 16, 8, 16));
        map.layers.push_back(tiles("ground", c.gids));
        EXPECT_EQ(build(std::move(map)), nullptr);
        EXPECT_EQ(error.file, c.file);
        for (const std::string& word : c.words)
            EXPECT_NE(error.what.find(word), std::string::npos) << error.what;
    }
}

// Tile layers before the first object layer lie under the occupants, the rest
// over them; a hidden layer is not drawn at all.
TEST_F(LevelBuilderTest, LayersSplitAtTheFirstObjectLayerAndHiddenOnesAreLeftOut) {
    // The first object layer is the fourth layer pushed. Of the three before it the hidden one is
    // dropped, which leaves two under layers; the second object layer makes no further split, so
    // roof and clouds are both over layers.
    tmx::Map map = baseMap(3, 2);
    map.layers.push_back(tiles("ground", filled(3, 2, 1)));
    map.layers.push_back(tiles("hidden", filled(3, 2, 2), false));
    map.layers.push_back(tiles("rugs", {0, 0, 0, 0, 3, 0}));
    map.layers.push_back(objects("things"));
    map.layers.push_back(tiles("roof", {4, 0, 0, 0, 0, 0}));
    map.layers.push_back(objects("more things"));
    map.layers.push_back(tiles("clouds", {0, 0, 5, 0, 0, 5}));
    std::unique_ptr<Level> level = build(std::move(map));
    ASSERT_NE(level, nullptr) << error.what;

    // Turns a layer's cells, stored row by row, into colours. In `rugs` index 4 is cell (1, 1) of
    // the 3-wide map, and its GID 3 shows as GROUND + 2.
    auto colours = [this, &level](const Level::LayerCells& cells) {
        std::vector<int> out;
        for (std::uint32_t d : cells) out.push_back(colourOf(*level, d));
        return out;
    };
    // The counts are asserted before the layers are indexed, and a hidden layer kept by mistake
    // would already show here.
    ASSERT_EQ(level->underLayers().size(), 2u);
    ASSERT_EQ(level->overLayers().size(), 2u);
    const int G = GROUND;
    EXPECT_EQ(colours(level->underLayers()[0]), (std::vector<int>{G, G, G, G, G, G}));
    EXPECT_EQ(colours(level->underLayers()[1]), (std::vector<int>{-1, -1, -1, -1, G + 2, -1}));
    EXPECT_EQ(colours(level->overLayers()[0]), (std::vector<int>{G + 3, -1, -1, -1, -1, -1}));
    EXPECT_EQ(colours(level->overLayers()[1]), (std::vector<int>{-1, -1, G + 4, -1, -1, G + 4}));
}

// An image layer is drawn from the drawing plan and adds no cells; a tileset of
// a picture per tile builds (its tiles are drawn in MapDrawingTest).
TEST_F(LevelBuilderTest, ImageLayersAddNoCellsAndImageCollectionsBuild) {
    tmx::Map map = baseMap(2, 2);
    tmx::Layer sky;
    sky.kind = tmx::Layer::Kind::Image;
    sky.image.image.source = "tiles.bmp";
    // Pushed before the tile layer, so if it did add cells they would take the place of `ground`
    // at index 0.
    map.layers.push_back(sky);
    map.layers.push_back(tiles("ground", filled(2, 2, 1)));
    // Passes a copy, because the same map gets a second tileset below and is built again.
    std::unique_ptr<Level> level = build(map);
    ASSERT_NE(level, nullptr) << error.what;
    ASSERT_EQ(level->underLayers().size(), 1u);
    EXPECT_EQ(level->underLayers()[0].size(), 4u);

    tmx::Tileset pictures = leveltest::tileset("", 16, 8, 8);
    pictures.name = "pics";
    // Follows on from GIDs 1-8 of tiles.bmp. No cell uses 9 or above, so this checks only that
    // such a tileset does not stop the build.
    pictures.firstGid = 9;
    pictures.imageCollection = true;
    map.tilesets.push_back(pictures);
    EXPECT_NE(build(std::move(map)), nullptr) << error.what;
}

// With no object layer there is nothing to split at, so both layers must stay under the occupants
// and the over list must be empty, not absent.
TEST_F(LevelBuilderTest, WithoutObjectLayersEveryLayerLiesUnder) {
    tmx::Map map = baseMap(2, 2);
    map.layers.push_back(tiles("ground", filled(2, 2, 1)));
    map.layers.push_back(tiles("trees", {0, 2, 0, 0}));
    std::unique_ptr<Level> level = build(std::move(map));
    ASSERT_NE(level, nullptr) << error.what;
    EXPECT_EQ(level->underLayers().size(), 2u);
    EXPECT_EQ(level->overLayers().size(), 0u);
}

// tiles.bmp's tiles 1-6 say: blocked, wall_up, wall_down, wall_left,
// wall_right, blocked = false. The second tileset's tile 0 is blocked.
TEST_F(LevelBuilderTest, TilePropertiesCloseCellsAndSides) {
    // One step to try: from `cell` in `direction`, and whether the grid should allow it.
    struct Exit {
        Point cell;
        std::int32_t direction;
        bool open;
    };
    struct Case {
        const char* what;
        std::uint32_t gid;
        bool hiddenLayer;
        bool closed;  // (2, 2) itself
        std::vector<Exit> exits;
    };
    // Closing a cell closes the ways into it, not its own ways out.
    const Exit intoFromAllSides[] = {{{1, 2}, DIR_RIGHT, false}, {{3, 2}, DIR_LEFT, false},
                                     {{2, 1}, DIR_DOWN, false},  {{2, 3}, DIR_UP, false},
                                     {{1, 1}, DIR_RIGHT, true},  {{1, 3}, DIR_RIGHT, true},
                                     {{2, 2}, DIR_UP, true},     {{2, 2}, DIR_DOWN, true},
                                     {{2, 2}, DIR_LEFT, true},   {{2, 2}, DIR_RIGHT, true}};
    // Kept as a vector because four rows share it. A tile that blocks its whole cell gives the
    // same exits flipped or not, hidden or not, and from either tileset.
    const std::vector<Exit> blockedExits(std::begin(intoFromAllSides), std::end(intoFromAllSides));
    // Tile i of the first tileset is GID i + 1, so GID 2 is the blocked tile and GID 7 the one
    // with blocked = false; 101 is tile 0 of the second. A wall on one side belongs to both cells
    // that meet there: wall up on (2, 2) also stops the step down from (2, 1).
    const Case cases[] = {
        {"blocked", 2, false, true, blockedExits},
        {"blocked in a hidden layer", 2, true, true, blockedExits},
        {"blocked, flipped", 2 | tmx::FLIP_HORIZONTAL | tmx::FLIP_DIAGONAL, false, true,
         blockedExits},
        {"blocked, from the second tileset", 101, false, true, blockedExits},
        {"wall up",
         3,
         false,
         false,
         {{{2, 2}, DIR_UP, false},
          {{2, 1}, DIR_DOWN, false},
          {{2, 2}, DIR_DOWN, true},
          {{2, 2}, DIR_LEFT, true},
          {{2, 2}, DIR_RIGHT, true},
          {{2, 3}, DIR_UP, true},
          {{1, 2}, DIR_RIGHT, true}}},
        {"wall down",
         4,
         false,
         false,
         {{{2, 2}, DIR_DOWN, false},
          {{2, 3}, DIR_UP, false},
          {{2, 2}, DIR_UP, true},
          {{2, 1}, DIR_DOWN, true}}},
        {"wall left",
         5,
         false,
         false,
         {{{2, 2}, DIR_LEFT, false},
          {{1, 2}, DIR_RIGHT, false},
          {{2, 2}, DIR_RIGHT, true},
          {{3, 2}, DIR_LEFT, true}}},
        {"wall right in a hidden layer",
         6,
         true,
         false,
         {{{2, 2}, DIR_RIGHT, false},
          {{3, 2}, DIR_LEFT, false},
          {{2, 2}, DIR_LEFT, true},
          {{1, 2}, DIR_RIGHT, true}}},
        {"blocked = false",
         7,
         false,
         false,
         {{{1, 2}, DIR_RIGHT, true},
          {{3, 2}, DIR_LEFT, true},
          {{2, 1}, DIR_DOWN, true},
          {{2, 3}, DIR_UP, true}}},
        {"a plain tile", 1, false, false, {{{1, 2}, DIR_RIGHT, true}, {{2, 2}, DIR_UP, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tmx::Map map = baseMap(5, 5);
        // A reference into the vector of tilesets. The push_back further down may move the
        // vector's elements, so `first` must not be used after it.
        tmx::Tileset& first = map.tilesets[0];
        first.tiles = {
            leveltest::tileWith(1, {"blocked"}),    leveltest::tileWith(2, {"wall_up"}),
            leveltest::tileWith(3, {"wall_down"}),  leveltest::tileWith(4, {"wall_left"}),
            leveltest::tileWith(5, {"wall_right"}), leveltest::tileWith(6, {})};
        // Here the property is present but false, so a builder that looked only for the name would
        // close the cell.
        first.tiles.back().properties.items.push_back({"blocked", "bool", "false"});
        map.tilesets.push_back(leveltest::tileset("tiles.bmp", 16, 8, 8, 101));
        map.tilesets.back().tiles = {leveltest::tileWith(0, {"blocked"})};
        std::vector<std::uint32_t> walls = filled(5, 5, 0);
        // Cells are stored row by row, so (2, 2) on the 5-wide map is index 12, the middle, with a
        // neighbour on every side.
        walls[2 * 5 + 2] = c.gid;
        map.layers.push_back(tiles("ground", filled(5, 5, 1)));
        // Hiding this layer takes away its pictures but not its walls; the rows with hiddenLayer
        // set expect the same exits as a visible layer would give.
        map.layers.push_back(tiles("walls", walls, !c.hiddenLayer));
        std::unique_ptr<Level> level = build(std::move(map));
        ASSERT_NE(level, nullptr) << error.what;
        // Only a blocked tile closes the cell itself. A wall on one side leaves the cell open to
        // stand on, which is why the wall rows expect false.
        EXPECT_EQ(level->isClosed({2, 2}), c.closed);
        EXPECT_EQ(level->isOpen({2, 2}), !c.closed);
        EXPECT_TRUE(level->isOpen({1, 2}));
        for (const Exit& e : c.exits) {
            SCOPED_TRACE("from (" + std::to_string(e.cell.x) + "," + std::to_string(e.cell.y) +
                         ") direction " + std::to_string(e.direction));
            // canMove returns a number, so it is turned into a bool before it is compared with the
            // expected one.
            EXPECT_EQ(level->grid().canMove(e.cell.x, e.cell.y, e.direction) != 0, e.open);
        }
    }
}

// The upper and left walls of the tile at (0, 0) face off the map, where there is no neighbour to
// close. The build has to cope with that and still close the cell.
TEST_F(LevelBuilderTest, WallsOnTheMapEdgeCloseOnlyWhatIsInside) {
    tmx::Map map = baseMap(3, 3);
    map.tilesets[0].tiles = {leveltest::tileWith(1, {"blocked", "wall_up", "wall_left"})};
    // GID 2 stands in the first and the last of the nine cells, (0, 0) and (2, 2).
    map.layers.push_back(tiles("walls", {2, 0, 0, 0, 0, 0, 0, 0, 2}));
    std::unique_ptr<Level> level = build(std::move(map));
    ASSERT_NE(level, nullptr) << error.what;
    EXPECT_TRUE(level->isClosed({0, 0}));
    EXPECT_TRUE(level->isClosed({2, 2}));
    EXPECT_FALSE(level->isClosed({1, 1}));
    // The four steps lead from open neighbours into the two closed corners. The last check, from
    // (1, 1) to (2, 1), shows that cells away from the corners stay open.
    EXPECT_EQ(level->grid().canMove(1, 0, DIR_LEFT), 0);
    EXPECT_EQ(level->grid().canMove(0, 1, DIR_UP), 0);
    EXPECT_EQ(level->grid().canMove(2, 1, DIR_DOWN), 0);
    EXPECT_EQ(level->grid().canMove(1, 2, DIR_RIGHT), 0);
    EXPECT_EQ(level->grid().canMove(1, 1, DIR_RIGHT), 1);
}

// Collision shapes and flipped side walls reach the grid: a 32x32 tile (GID
// 101, its whole picture one collision rectangle) closes the four cells its
// picture covers, in a hidden layer too and at the map's edge; a fence with
// wall_left flipped horizontally walls the right side of its cell.
TEST_F(LevelBuilderTest, CollisionShapesAndFlippedWallsCloseTheGrid) {
    ASSERT_TRUE(
        leveltest::saveSheet("big.bmp", leveltest::solidTiles(32, 1, 50).get(), sheetPalette));
    tmx::Map map = baseMap(6, 6);
    map.tilesets[0].tiles = {leveltest::tileWith(1, {"wall_left"})};
    map.tilesets.push_back(leveltest::tileset("big.bmp", 32, 1, 1, 101));
    tmx::TileInfo big;
    tmx::Object whole;
    // The rectangle starts at the tile's own corner and covers all 32 x 32 pixels, which is 2 x 2
    // cells of this map.
    whole.width = whole.height = 32;
    big.collision = {whole};
    map.tilesets.back().tiles = {big};
    std::vector<std::uint32_t> shapes = filled(6, 6, 0);
    // A picture larger than its cell stands on the cell's bottom edge and reaches up and to the
    // right, so placed at (1, 2) it covers rows 1 and 2 and columns 1 and 2.
    shapes[2 * 6 + 1] = 101;  // pictured over (1,1) to (2,2)
    // At (5, 0) the picture would also cover column 6 and row -1. Those lie off the map, so just
    // one cell is closed.
    shapes[0 * 6 + 5] = 101;  // over (5,0) and beyond the map
    std::vector<std::uint32_t> fences = filled(6, 6, 0);
    // Tile 1 has its wall on the left; mirrored, that wall stands between (4, 4) and (5, 4), and
    // the left side becomes free.
    fences[4 * 6 + 4] = 2 | tmx::FLIP_HORIZONTAL;
    map.layers.push_back(tiles("ground", filled(6, 6, 1)));
    map.layers.push_back(tiles("collision", shapes, false));
    map.layers.push_back(tiles("fences", fences));
    std::unique_ptr<Level> level = build(std::move(map));
    ASSERT_NE(level, nullptr) << error.what;
    // Gathers all the closed cells into one string, row by row, so a failure shows the whole set
    // and an extra closed cell is caught as well as an absent one.
    std::string closed;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            if (level->isClosed({x, y}))
                closed += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    EXPECT_EQ(closed, "(5,0)(1,1)(2,1)(1,2)(2,2)");
    // These two steps enter the closed 2 x 2 block from the right and from below. The four after
    // them test both sides of the fence's cell, each from both directions.
    EXPECT_EQ(level->grid().canMove(3, 2, DIR_LEFT), 0);
    EXPECT_EQ(level->grid().canMove(1, 3, DIR_UP), 0);
    EXPECT_EQ(level->grid().canMove(4, 4, DIR_RIGHT), 0);
    EXPECT_EQ(level->grid().canMove(5, 4, DIR_LEFT), 0);
    EXPECT_EQ(level->grid().canMove(4, 4, DIR_LEFT), 1);
    EXPECT_EQ(level->grid().canMove(3, 4, DIR_RIGHT), 1);
}

// On a 6 x 5 map of 16-pixel cells. Tile 1 (GID 2) is blocked.
TEST_F(LevelBuilderTest, HeroStartsAtItsObjectElseAtTwoTwoElseAtTheFirstOpenCell) {
    // Makes an object with a size; whether (x, y) is its top-left or bottom-left corner depends on
    // whether a gid is set afterwards.
    auto rectangle = [](const char* name, double x, double y, double w, double h) {
        tmx::Object o;
        o.name = name;
        o.x = x;
        o.y = y;
        o.width = w;
        o.height = h;
        return o;
    };
    // The picture reaches up from y = 64 to 32, so its centre is (16 + 8, 64 - 16) = (24, 48),
    // which is cell (1, 3). Measured downwards the centre would be at y = 80, below the 5 rows.
    tmx::Object tileObject = rectangle("hero", 16, 64, 16, 32);  // (x, y) is its bottom-left
    tileObject.gid = 3;
    tmx::Object ellipse = rectangle("hero", 64, 32, 32, 32);
    ellipse.isEllipse = true;
    struct Case {
        const char* what;
        std::vector<tmx::Object> objects;
        std::vector<Point> blocked;
        int width;
        Point start;
    };
    // Pixels become cells by rounding down: (40, 24) is cell (2, 1), and x = -4 is column -1, off
    // the map, where rounding towards zero would give column 0. The ellipse's centre is (64 + 16,
    // 32 + 16) = (80, 48), cell (5, 3). When (2, 2) is blocked the search goes row by row, so with
    // (0, 0) and (1, 0) closed it finds (2, 0) before (0, 1).
    const Case cases[] = {
        {"a point", {point("hero", 40, 24)}, {}, 6, {2, 1}},
        {"a point on a cell's top-left corner", {point("hero", 48, 64)}, {}, 6, {3, 4}},
        {"a rectangle, by its centre", {rectangle("hero", 48, 0, 16, 48)}, {}, 6, {3, 1}},
        {"an ellipse, by its centre", {ellipse}, {}, 6, {5, 3}},
        {"a tile object, by its picture's centre", {tileObject}, {}, 6, {1, 3}},
        {"other names do not count", {point("Hero", 8, 8), point("heroine", 8, 8)}, {}, 6, {2, 2}},
        {"the first open hero wins",
         {point("hero", 8, 8), point("hero", 88, 72)},
         {{0, 0}},
         6,
         {5, 4}},
        {"a hero off the map: (2, 2)", {point("hero", 200, 8)}, {}, 6, {2, 2}},
        {"a hero left of the map: (2, 2)", {point("hero", -4, 8)}, {}, 6, {2, 2}},
        {"a hero on a blocked cell: (2, 2)", {point("hero", 8, 8)}, {{0, 0}}, 6, {2, 2}},
        {"no hero: (2, 2)", {}, {}, 6, {2, 2}},
        {"(2, 2) blocked: the first open cell", {}, {{2, 2}, {0, 0}, {1, 0}}, 6, {2, 0}},
        {"a map too narrow for (2, 2)", {}, {{0, 0}}, 2, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tmx::Map map = baseMap(c.width, 5);
        map.tilesets[0].tiles = {leveltest::tileWith(1, {"blocked"})};
        std::vector<std::uint32_t> walls = filled(c.width, 5, 0);
        // The index uses this row's own width, since one map is only 2 cells wide.
        for (Point p : c.blocked) walls[p.y * c.width + p.x] = 2;
        // Cells left at GID 0 hold no tile and count as open, so the map needs no ground layer.
        map.layers.push_back(tiles("walls", walls));
        map.layers.push_back(objects("people", c.objects));
        std::unique_ptr<Level> level = build(std::move(map));
        ASSERT_NE(level, nullptr) << error.what;
        EXPECT_EQ(level->heroStart(), c.start);
    }
}

// The hero's object lies in cell (1, 1), which is closed like (2, 2) and all the others, so every
// choice fails in turn. The level is still built, with a start that is inside the map although its
// cell is closed.
TEST_F(LevelBuilderTest, AllCellsClosedPutsTheHeroInTheCorner) {
    tmx::Map map = baseMap(3, 3);
    map.tilesets[0].tiles = {leveltest::tileWith(1, {"blocked"})};
    map.layers.push_back(tiles("walls", filled(3, 3, 2)));
    map.layers.push_back(objects("people", {point("hero", 20, 20)}));
    std::unique_ptr<Level> level = build(std::move(map));
    ASSERT_NE(level, nullptr) << error.what;
    EXPECT_EQ(level->heroStart(), (Point{0, 0}));
}

// For live reloading: the map's own files, then each sheet a character names
// (once, however many share it); the hero's sheet, which game.ini names, is not one.
TEST_F(LevelBuilderTest, TheLevelKeepsItsPathAndFilesAndTheSheetsItsCharactersName) {
    // Makes an npc at height 8, in the map's only row. A null sprite leaves the property out, as
    // for a character that names no sheet.
    auto character = [](const char* name, double x, const char* sprite) {
        tmx::Object o = point(name, x, 8);
        o.type = "npc";
        if (sprite) o.properties.items.push_back({"sprite", "file", sprite});
        return o;
    };
    tmx::Map map = baseMap(4, 1);
    map.path = "maps/here.tmx";
    // Set by hand here, because no file is read in this test; the builder has to keep the list and
    // add to it.
    map.files = {"maps/here.tmx", "tiles.bmp"};
    map.layers.push_back(tiles("ground", filled(4, 1, 1)));
    map.layers.push_back(
        objects("people", {character("a", 8, "hero.bmp"), character("b", 24, nullptr),
                           character("c", 40, "hero.bmp")}));
    std::unique_ptr<Level> level = build(std::move(map));
    ASSERT_NE(level, nullptr) << error.what;
    EXPECT_EQ(level->path(), "maps/here.tmx");
    // The order is part of the check: the map's files first, then hero.bmp, once for `a` and `c`
    // together. It is listed because characters name it, not because it is also the builder's hero
    // sheet.
    EXPECT_EQ(level->files(), (std::vector<std::string>{"maps/here.tmx", "tiles.bmp", "hero.bmp"}));
}

// The hero's sheet is redrawn in the level's palette with its own colours; a sheet
// that cannot be read leaves an empty set, so the hero is invisible but the level plays.
TEST_F(LevelBuilderTest, HeroSheetIsInTheLevelPaletteOrEmpty) {
    // Entries 200 to 211 get the colours that hero.bmp has at 60 to 71, so frame 7 is drawn with
    // value 207 here but shows the colour of entry 67.
    PALETTE shuffled;
    leveltest::otherPalette(shuffled);
    for (int i = 0; i < 12; ++i) shuffled[200 + i] = sheetPalette[HERO + i];
    ASSERT_TRUE(
        leveltest::saveSheet("shuffled.bmp", leveltest::solidTiles(16, 12, 200).get(), shuffled));
    struct Case {
        const char* file;
        int frame7;  // the entry of sheetPalette whose colour frame 7 shows; -1: nothing
    };
    const Case cases[] = {{"hero.bmp", HERO + 7}, {"shuffled.bmp", HERO + 7}, {"missing.pcx", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        tmx::Map map = baseMap(3, 3);
        map.layers.push_back(tiles("ground", filled(3, 3, 1)));
        // Made here instead of through build(), which always uses hero.bmp, because the hero's
        // sheet is what changes from row to row.
        const LevelBuilder builder(fallback, HeroSheet{c.file, 16, 16});
        std::unique_ptr<Level> level = builder.build(std::move(map), error);
        ASSERT_NE(level, nullptr) << error.what;
        // Even for a sheet that cannot be read there must be a set, only an empty one, so callers
        // can draw from it without a check for null.
        ASSERT_NE(level->heroSprites(), nullptr);
        // Starts out as all 0, so a pixel that is still 0 after drawing means nothing was drawn.
        tavotest::BitmapPtr canvas = tavotest::makeBitmap(16, 16, 0);
        level->heroSprites()->drawBottomAligned(canvas.get(), 7, 0, 0, 16);
        const int drawn = getpixel(canvas.get(), 0, 0);
        // All 16 x 16 = 256 pixels must match the corner: the frame fills its cell completely, or
        // the canvas is untouched.
        EXPECT_EQ(tavotest::countPixels(canvas.get(), 0, 0, 16, 16, drawn), 256);
        // With no sheet the corner keeps its 0. Otherwise the pixel is looked up in the level's
        // palette and compared as a colour, so the shuffled sheet passes only if it was really
        // redrawn.
        if (c.frame7 < 0)
            EXPECT_EQ(drawn, 0);
        else
            EXPECT_TRUE(sameColour(level->palette()[drawn], sheetPalette[c.frame7]));
    }
}

}  // namespace
