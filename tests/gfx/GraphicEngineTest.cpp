/*
 * Checks how the renderer turns a map, a tile set and a sprite set into pixels in its own buffer,
 * and how that buffer reaches the screen. A test attaches its objects, calls render or one of its
 * passes, and then reads buffer pixels or the calls noted by recording tiles and occupants. Tiles
 * are drawn first and occupants over them, both shifted by the viewport. The attached objects are
 * locals that die before the fixture's engine, so the engine borrows them and must not free or use
 * them when it is destroyed. Two tests outside the fixture cover a missing buffer and a missing
 * screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Pictures.h"
#include "gfx/GraphicEngine.h"
#include "gfx/SpriteSet.h"
#include "gfx/TileSet.h"
#include "log/Logs.h"
#include "support/Headless.h"
#include "world/Map.h"
#include "world/Thing.h"

using gfxtest::cellColour;
using gfxtest::readRows;
using tavotest::BitmapPtr;

namespace {

constexpr int SENTINEL = 250;  // no numbered cell a test draws has this colour
constexpr int RED = 3;
constexpr int SALMON = 4;
constexpr int GREEN = 5;  // makecol(0, 255, 0), the plain Thing's disc

// A tile set over a numbered sheet of 16 x 16 cells (cell c in cellColour(c)).
class NumberedTiles : public TileSet {
  public:
    // The default 16 by 16 grid gives 256 cells, one for each tile number after wrapping. The
    // sheet is a local and is gone when the constructor ends, so later draws rely on what
    // copyBitmap kept.
    NumberedTiles(int cellSize, int columns = 16, int rows = 16) : TileSet(cellSize, cellSize) {
        BitmapPtr sheet = gfxtest::numberedSheet(columns, rows, cellSize, cellSize);
        copyBitmap(sheet.get());
    }

    // Every draw the renderer asks for, in order.
    struct Draw {
        int index;
        int x;
        int y;
    };
    std::vector<Draw> draws;

    // Notes the request before passing it on, so draws also counts tiles the sheet has no cell
    // for. An empty list therefore means that the tile pass asked for nothing, not that its draws
    // failed.
    int drawIndex(BITMAP* dest, int index, int x, int y) override {
        draws.push_back({index, x, y});
        return TileSet::drawIndex(dest, index, x, y);
    }
};

// An occupant that only notes how it was asked to draw.
class RecordingThing : public Thing {
  public:
    RecordingThing() : Thing(0, 0) {}
    using Thing::draw;
    struct Call {
        BITMAP* dest;
        SpriteSet* sprites;
        int x;
        int y;
    };
    std::vector<Call> calls;
    // Shared by several things to record the order among them; left null when a test needs just
    // the calls of one.
    std::vector<std::string>* order = nullptr;
    std::string name;

    // Paints nothing, so the pixels under this occupant still show its tile.
    int draw(BITMAP* dest, SpriteSet* sprites, int x, int y) override {
        calls.push_back({dest, sprites, x, y});
        if (order) order->push_back(name);
        return 0;
    }
};

// An occupant whose picture reaches 8 pixels into the row above its cell and a
// whole cell into the row below, like a tall sprite.
class TallThing : public Thing {
  public:
    explicit TallThing(int colour) : Thing(0, 0), colour(colour) {}
    using Thing::draw;
    int draw(BITMAP* dest, SpriteSet*, int x, int y) override {
        // rectfill includes both corners, so this covers 16 columns and 40 rows, from y - 8 to y +
        // 31.
        rectfill(dest, x, y - 8, x + 15, y + 31, colour);
        return 0;
    }

  private:
    int colour;
};

class GraphicEngineTest : public ::testing::Test {
  protected:
    // The engine member makes its buffer when the fixture is built, so the
    // library must be up before that.
    static void SetUpTestSuite() { tavotest::useHeadlessAllegro(); }

    // The engine does not clear its buffer when it renders, so painting it with SENTINEL
    // beforehand lets a test count the pixels a render left alone.
    void SetUp() override {
        tavotest::clearScreen();
        clear_to_color(engine.getBuffer(), SENTINEL);
    }

    BITMAP* buffer() { return engine.getBuffer(); }

    // True when the w x h cell at buffer pixel (x, y) is filled with one colour.
    int cellFill(int x, int y, int size = 16) {
        // The corner pixel proposes the colour and the whole cell must agree with it. A mixed cell
        // gives -1, which no 8-bit colour equals, so comparing with an expected colour fails as it
        // should.
        const int colour = getpixel(buffer(), x, y);
        return tavotest::countPixels(buffer(), x, y, size, size, colour) == size * size ? colour
                                                                                        : -1;
    }

    GraphicEngine engine;
};

// The buffer size follows from the defaults: 20 cells of 16 pixels make 320, and 14 make 224.
TEST_F(GraphicEngineTest, FreshEngineHasDefaultViewportAndA320x224Buffer) {
    ASSERT_NE(buffer(), nullptr);
    EXPECT_EQ(buffer()->w, 320);
    EXPECT_EQ(buffer()->h, 224);
    EXPECT_EQ(engine.getCellW(), 16);
    EXPECT_EQ(engine.getCellH(), 16);
    const Rect& view = engine.getViewport();
    EXPECT_EQ(view.x, 0);
    EXPECT_EQ(view.y, 0);
    EXPECT_EQ(view.w, 20);
    EXPECT_EQ(view.h, 14);
}

TEST_F(GraphicEngineTest, ShowOnScreenDoublesTheBufferIntoTheBottomOfTheScreen) {
    clear_to_color(buffer(), 0);
    // Three different colours at two opposite corners and one inner point, so that a shift, a flip
    // or a wrong scale would move at least one of them.
    putpixel(buffer(), 0, 0, RED);
    putpixel(buffer(), 10, 5, GREEN);
    putpixel(buffer(), 319, 223, SALMON);
    clear_to_color(tavotest::testScreen(), 9);

    engine.showOnScreen();

    BITMAP* scr = tavotest::testScreen();
    EXPECT_EQ(tavotest::countPixels(scr, 0, 0, 640, 32, 9), 640 * 32);
    // The buffer holds no 9, so a count of zero proves that each screen pixel below row 32 was
    // overwritten. The doubled buffer is 448 high and 480 - 448 = 32 rows stay free at the top.
    EXPECT_EQ(tavotest::countPixels(scr, 0, 32, 640, 448, 9), 0);
    EXPECT_EQ(readRows(scr, 0, 32, 3, 3), (gfxtest::Rows{{RED, RED, 0}, {RED, RED, 0}, {0, 0, 0}}));
    // Buffer pixel (10, 5) lands at x = 20..21 and y = 32 + 10 = 42..43. Reading from (19, 41)
    // adds a border of one pixel, which shows that the block is exactly 2 x 2.
    EXPECT_EQ(
        readRows(scr, 19, 41, 4, 4),
        (gfxtest::Rows{{0, 0, 0, 0}, {0, GREEN, GREEN, 0}, {0, GREEN, GREEN, 0}, {0, 0, 0, 0}}));
    EXPECT_EQ(readRows(scr, 637, 477, 3, 3),
              (gfxtest::Rows{{0, 0, 0}, {0, SALMON, SALMON}, {0, SALMON, SALMON}}));
}

TEST_F(GraphicEngineTest, SmallMapDrawsOnlyItsOwnCells) {
    Map::Map map(10, 8);
    NumberedTiles tiles(16);
    engine.setMap(&map);
    engine.setTileSet(&tiles);

    EXPECT_EQ(engine.render(), 0);

    // The viewport spans 20 x 14 = 280 cells, but only the map's 10 x 8 = 80 are requested. A new
    // map numbers its tiles row by row, which gives row * 10 + col below.
    EXPECT_EQ(tiles.draws.size(), 80u);
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 10; ++col) {
            SCOPED_TRACE(testing::Message() << col << "," << row);
            EXPECT_EQ(cellFill(col * 16, row * 16), cellColour(row * 10 + col));
        }
    }
    EXPECT_EQ(tavotest::countPixels(buffer(), 160, 0, 160, 224, SENTINEL), 160 * 224);
    EXPECT_EQ(tavotest::countPixels(buffer(), 0, 128, 160, 96, SENTINEL), 160 * 96);
}

TEST_F(GraphicEngineTest, ViewportOriginIsDrawnAtTheBufferCorner) {
    Map::Map map(20, 14);
    NumberedTiles tiles(16);
    engine.setMap(&map);
    engine.setTileSet(&tiles);
    // The viewport keeps its 20 x 14 cells when it moves, so it now reaches 5 columns and 3 rows
    // past the map's edge, and those parts of the buffer must stay untouched.
    engine.scrollBy({5, 3});

    engine.render();

    // Map columns 5..19 and rows 3..13: 15 by 11 cells, tile numbers wrapping at 256.
    for (int row = 3; row < 14; ++row) {
        for (int col = 5; col < 20; ++col) {
            SCOPED_TRACE(testing::Message() << col << "," << row);
            EXPECT_EQ(cellFill((col - 5) * 16, (row - 3) * 16), cellColour((row * 20 + col) & 255));
        }
    }
    EXPECT_EQ(cellFill(0, 0), cellColour(65));
    // The map's last cell (19, 13) has number 13 * 20 + 19 = 279, which wraps to 23.
    EXPECT_EQ(cellFill(14 * 16, 10 * 16), cellColour(23));
    EXPECT_EQ(tavotest::countPixels(buffer(), 240, 0, 80, 224, SENTINEL), 80 * 224);
    EXPECT_EQ(tavotest::countPixels(buffer(), 0, 176, 240, 48, SENTINEL), 240 * 48);
}

TEST_F(GraphicEngineTest, ThirtyTwoPixelTilesFillTenBySevenCells) {
    Map::Map map(20, 14);
    NumberedTiles tiles(32);

    engine.setMap(&map);
    engine.setTileSet(&tiles);
    engine.render();

    EXPECT_EQ(engine.getCellW(), 32);
    EXPECT_EQ(engine.getCellH(), 32);
    EXPECT_EQ(buffer()->w, 320);
    EXPECT_EQ(buffer()->h, 224);
    // The buffer keeps its size while the cells double, so 320 / 32 = 10 columns and 224 / 32 = 7
    // rows fit. Tile numbers still step by 20 per row, the width of the map rather than of the
    // visible part.
    EXPECT_EQ(tiles.draws.size(), 70u);
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 10; ++col) {
            SCOPED_TRACE(testing::Message() << col << "," << row);
            EXPECT_EQ(cellFill(col * 32, row * 32, 32), cellColour(row * 20 + col));
        }
    }
}

TEST_F(GraphicEngineTest, TileBeyondTheSheetLeavesThePreviousPixels) {
    Map::Map map(20, 14);
    NumberedTiles tiles(16, 8, 1);  // cells 0..7 only
    engine.setMap(&map);
    engine.setTileSet(&tiles);

    EXPECT_EQ(engine.render(), 0);

    EXPECT_EQ(cellFill(7 * 16, 0), cellColour(7));
    EXPECT_EQ(tavotest::countPixels(buffer(), 8 * 16, 0, 12 * 16, 16, SENTINEL), 12 * 16 * 16);
    // Rows 1 to 11 hold tiles 20 to 239, none of them on the sheet.
    EXPECT_EQ(tavotest::countPixels(buffer(), 0, 16, 320, 176, SENTINEL), 320 * 176);
    // Tile numbers wrap at 256, so map cells 256..263 show sheet cells 0..7 again.
    EXPECT_EQ(cellFill(16 * 16, 12 * 16), cellColour(0));
    EXPECT_EQ(cellFill(3 * 16, 13 * 16), cellColour(7));
    EXPECT_EQ(tavotest::countPixels(buffer(), 4 * 16, 13 * 16, 16 * 16, 16, SENTINEL),
              16 * 16 * 16);
}

TEST_F(GraphicEngineTest, TransparentTilePixelsKeepThePreviousFrame) {
    Map::Map map(1, 1);  // one cell, tile 0
    TileSet tiles(2, 2);
    BitmapPtr sheet = gfxtest::bitmapFromRows({{0, 7}, {7, 0}});
    ASSERT_EQ(tiles.copyBitmap(sheet.get()), 0);
    engine.setMap(&map);
    engine.setTileSet(&tiles);

    // The buffer still holds SENTINEL from SetUp, standing in for an earlier frame: it must show
    // through wherever the tile has the mask colour 0.
    engine.render();

    EXPECT_EQ(readRows(buffer(), 0, 0, 3, 2),
              (gfxtest::Rows{{SENTINEL, 7, SENTINEL}, {7, SENTINEL, SENTINEL}}));
}

TEST_F(GraphicEngineTest, OccupantIsAskedToDrawAtItsCellsCorner) {
    Map::Map map(20, 14);
    NumberedTiles tiles(16);
    SpriteSet sprites;
    RecordingThing thing;
    map.placeThing(&thing, 3, 2);
    engine.setMap(&map);
    engine.setTileSet(&tiles);
    engine.setSpriteSet(&sprites);

    engine.render();

    ASSERT_EQ(thing.calls.size(), 1u);
    EXPECT_EQ(thing.calls[0].dest, buffer());
    EXPECT_EQ(thing.calls[0].sprites, &sprites);
    EXPECT_EQ(thing.calls[0].x, 48);
    EXPECT_EQ(thing.calls[0].y, 32);

    // Moving the viewport by (2, 1) puts cell (3, 2) at visible cell (1, 1), hence pixel (16, 16).
    engine.scrollBy({2, 1});
    engine.render();
    ASSERT_EQ(thing.calls.size(), 2u);
    EXPECT_EQ(thing.calls[1].x, 16);
    EXPECT_EQ(thing.calls[1].y, 16);
}

TEST_F(GraphicEngineTest, PlainThingDiscIsCentredInItsCell) {
    Map::Map map(20, 14);
    NumberedTiles tiles(16);
    Thing thing(0, 0);
    map.placeThing(&thing, 3, 2);
    engine.setMap(&map);
    engine.setTileSet(&tiles);

    engine.render();

    const int tile = cellColour(2 * 20 + 3);
    // The cell's corner is (48, 32), so its centre is (56, 40). With radius 7 the disc spans x
    // 49..63 and y 33..47, which leaves the cell's first column and first row to the tile.
    EXPECT_EQ(getpixel(buffer(), 56, 40), GREEN);
    EXPECT_EQ(getpixel(buffer(), 49, 40), GREEN);
    EXPECT_EQ(getpixel(buffer(), 63, 40), GREEN);
    EXPECT_EQ(getpixel(buffer(), 56, 33), GREEN);
    EXPECT_EQ(getpixel(buffer(), 56, 47), GREEN);
    EXPECT_EQ(getpixel(buffer(), 48, 40), tile);
    EXPECT_EQ(getpixel(buffer(), 56, 32), tile);
    EXPECT_EQ(getpixel(buffer(), 48, 32), tile);
}

TEST_F(GraphicEngineTest, OccupantsAreDrawnAfterAllTilesRowByRow) {
    Map::Map map(20, 14);
    NumberedTiles tiles(16);
    TallThing upper(RED);
    TallThing lower(SALMON);
    map.placeThing(&upper, 3, 2);
    map.placeThing(&lower, 3, 4);
    engine.setMap(&map);
    engine.setTileSet(&tiles);

    // The upper thing paints y 24..63 and the lower one 56..95. If each cell drew its tile and
    // occupant together, the tiles of rows 1 and 3 would not both lie under the upper thing. The
    // overlap at 56..63 shows which occupant came last.
    engine.render();

    EXPECT_EQ(getpixel(buffer(), 52, 28), RED);     // reaches into row 1
    EXPECT_EQ(getpixel(buffer(), 52, 52), RED);     // reaches into row 3, not covered by its tiles
    EXPECT_EQ(getpixel(buffer(), 52, 60), SALMON);  // the lower one covers the upper one
    EXPECT_EQ(getpixel(buffer(), 52, 90), SALMON);
    EXPECT_EQ(getpixel(buffer(), 52, 23), cellColour(20 + 3));
}

TEST_F(GraphicEngineTest, OccupantsAreVisitedRowMajor) {
    Map::Map map(20, 14);
    NumberedTiles tiles(16);
    std::vector<std::string> order;
    RecordingThing a, b, c;
    a.name = "a";
    b.name = "b";
    c.name = "c";
    for (RecordingThing* t : {&a, &b, &c}) t->order = &order;
    // Placed in an order that differs from the expected one: c comes first for its row 1, then b
    // before a because column 2 precedes column 7 in row 5.
    map.placeThing(&a, 7, 5);
    map.placeThing(&b, 2, 5);
    map.placeThing(&c, 9, 1);
    engine.setMap(&map);
    engine.setTileSet(&tiles);

    engine.renderOccupants();

    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(GraphicEngineTest, CreatingTheBufferAgainReplacesItAtTheCurrentCellSize) {
    NumberedTiles tiles(32);
    engine.setTileSet(&tiles);
    ASSERT_EQ(buffer()->w, 320);

    // Attaching 32-pixel tiles changes the cell size but leaves the buffer alone. Only this call
    // applies the new size: 20 * 32 = 640 by 14 * 32 = 448.
    EXPECT_EQ(engine.creteBuffer(), 0);

    ASSERT_NE(buffer(), nullptr);
    EXPECT_EQ(buffer()->w, 640);
    EXPECT_EQ(buffer()->h, 448);
}

TEST_F(GraphicEngineTest, SettersReturnWhatWasAttachedBefore) {
    Map::Map first(2, 2), second(3, 3);
    NumberedTiles tiles16(16), tiles32(32);
    SpriteSet spritesA, spritesB;

    EXPECT_EQ(engine.setMap(&first), nullptr);
    EXPECT_EQ(engine.setMap(&second), &first);
    EXPECT_EQ(engine.setTileSet(&tiles32), nullptr);
    EXPECT_EQ(engine.setTileSet(&tiles16), &tiles32);
    // The cell size follows the latest tile set, back from 32 to 16.
    EXPECT_EQ(engine.getCellW(), 16);
    EXPECT_EQ(engine.setSpriteSet(&spritesA), nullptr);
    EXPECT_EQ(engine.setSpriteSet(&spritesB), &spritesA);
    EXPECT_EQ(engine.setSpriteSet(nullptr), &spritesB);
}

TEST_F(GraphicEngineTest, RenderReturnsZeroWhateverTheDrawsReport) {
    Map::Map map(20, 14);
    // The file does not exist, so both sets are empty and their draws can only fail; render must
    // not pass that on.
    TileSet emptyTiles("missing.pcx", 16, 16, 0);
    SpriteSet emptySprites("missing.pcx", 16, 16);
    Thing thing(0, 0);
    map.placeThing(&thing, 0, 0);
    engine.setMap(&map);
    engine.setTileSet(&emptyTiles);
    engine.setSpriteSet(&emptySprites);

    EXPECT_EQ(engine.render(), 0);
    EXPECT_EQ(engine.renderTiles(), 0);
    EXPECT_EQ(engine.renderOccupants(), 0);
    // The plain thing paints its disc even though the attached sprite set is empty.
    EXPECT_EQ(getpixel(buffer(), 8, 8), GREEN);
}

TEST_F(GraphicEngineTest, NothingIsRenderedWithoutAMapOrATileSet) {
    Map::Map map(20, 14);
    NumberedTiles tiles(16);
    RecordingThing thing;
    map.placeThing(&thing, 1, 1);

    EXPECT_EQ(engine.render(), 0);  // nothing attached
    engine.setMap(&map);
    EXPECT_EQ(engine.render(), 0);  // a map but no tile set
    // Called directly, the occupant pass also needs a tile set; a map with a thing on it is not
    // enough.
    EXPECT_EQ(engine.renderOccupants(), 0);
    engine.setMap(nullptr);
    engine.setTileSet(&tiles);
    EXPECT_EQ(engine.render(), 0);  // a tile set but no map

    EXPECT_TRUE(thing.calls.empty());
    EXPECT_TRUE(tiles.draws.empty());
    EXPECT_EQ(tavotest::countPixels(buffer(), 0, 0, 320, 224, SENTINEL), 320 * 224);
}

TEST_F(GraphicEngineTest, DetachedTileSetStopsTheTilePassAndKeepsTheCellSize) {
    Map::Map map(20, 14);
    NumberedTiles tiles(32);
    engine.setMap(&map);
    engine.setTileSet(&tiles);

    // Detaching leaves no set to take a size from, so the cells stay at 32 instead of returning to
    // 16.
    EXPECT_EQ(engine.setTileSet(nullptr), &tiles);
    engine.render();

    EXPECT_EQ(engine.getCellW(), 32);
    EXPECT_TRUE(tiles.draws.empty());
    EXPECT_EQ(tavotest::countPixels(buffer(), 0, 0, 320, 224, SENTINEL), 320 * 224);
}

TEST_F(GraphicEngineTest, OccupantsWithoutASpriteSetAreStillAskedToDraw) {
    Map::Map map(20, 14);
    NumberedTiles tiles(16);
    RecordingThing recorder;
    Thing plain(0, 0);
    map.placeThing(&recorder, 1, 1);
    map.placeThing(&plain, 3, 2);
    engine.setMap(&map);
    engine.setTileSet(&tiles);

    engine.render();

    ASSERT_EQ(recorder.calls.size(), 1u);
    // The missing sprite set is handed on as null, so each draw override has to cope with it.
    EXPECT_EQ(recorder.calls[0].sprites, nullptr);
    EXPECT_EQ(getpixel(buffer(), 56, 40), GREEN);
}

TEST_F(GraphicEngineTest, ViewportScrolledAboveTheMapSkipsCellsOffTheMap) {
    Map::Map map(20, 14);
    NumberedTiles tiles(16);
    RecordingThing thing;
    map.placeThing(&thing, 0, 0);
    engine.setMap(&map);
    engine.setTileSet(&tiles);
    // A negative origin is allowed: map cell (0, 0) now sits two cells in and one down, at pixel
    // (32, 16). The cells at columns -2 and -1 or row -1 must be skipped, not looked up in the
    // map.
    engine.scrollBy({-2, -1});

    engine.render();

    EXPECT_EQ(cellFill(32, 16), cellColour(0));
    EXPECT_EQ(cellFill(48, 32), cellColour(21));
    EXPECT_EQ(tavotest::countPixels(buffer(), 0, 0, 32, 224, SENTINEL), 32 * 224);
    EXPECT_EQ(tavotest::countPixels(buffer(), 0, 0, 320, 16, SENTINEL), 320 * 16);
    ASSERT_EQ(thing.calls.size(), 1u);
    EXPECT_EQ(thing.calls[0].x, 32);
    EXPECT_EQ(thing.calls[0].y, 16);
}

// A colour depth with no bitmap format makes create_bitmap fail, which is the
// only way to see the engine without a buffer short of running out of memory.
TEST(GraphicEngineWithoutBuffer, LogsTheFailureAndRendersAndShowsNothing) {
    tavotest::useHeadlessAllegro();
    tavotest::ScratchDir dir;
    errorLog.open("err.txt");
    std::unique_ptr<GraphicEngine> engine;
    {
        // The odd depth lasts just for the engine's construction, because the tiles made further
        // down need a usable one. The pointer is declared outside the block so that the engine
        // outlives it.
        gfxtest::ColourDepth impossible(7);
        engine = std::make_unique<GraphicEngine>();
    }
    // Closed before the file is read, so that the logged line has reached the disk.
    errorLog.close();
    errorLog.clear();

    EXPECT_EQ(engine->getBuffer(), nullptr);
    EXPECT_EQ(dir.read("err.txt"),
              "GraphicEngine::creteBuffer Could not allocate buffer bitmap.\n");

    Map::Map map(20, 14);
    NumberedTiles tiles(16);
    RecordingThing thing;
    map.placeThing(&thing, 0, 0);
    engine->setMap(&map);
    engine->setTileSet(&tiles);
    clear_to_color(tavotest::testScreen(), 9);

    // Each of these three calls would touch the buffer, so each must cope with a null one.
    EXPECT_EQ(engine->render(), 0);
    engine->showOnScreen();
    engine->clearBuffer();

    EXPECT_TRUE(tiles.draws.empty());
    EXPECT_TRUE(thing.calls.empty());
    EXPECT_EQ(tavotest::countPixels(tavotest::testScreen(), 0, 0, 640, 480, 9), 640 * 480);
}

// Without a screen (no graphics mode) the show is skipped: a blit to the null
// screen would crash here. Once there is a screen the same engine shows its
// buffer, so the skip came from the missing screen alone, and the buffer it
// kept meanwhile is the one shown.
TEST(GraphicEngineWithoutScreen, ShowOnScreenWaitsForAScreen) {
    tavotest::useHeadlessAllegro();
    GraphicEngine engine;
    clear_to_color(engine.getBuffer(), 7);
    BITMAP* saved = screen;
    screen = nullptr;
    engine.showOnScreen();
    // screen is an Allegro global, so it is restored before the first check that needs it.
    screen = saved;
    EXPECT_EQ(tavotest::countPixels(engine.getBuffer(), 0, 0, 320, 224, 7), 320 * 224);

    clear_to_color(tavotest::testScreen(), 9);
    engine.showOnScreen();
    EXPECT_EQ(tavotest::countPixels(tavotest::testScreen(), 0, 32, 640, 448, 7), 640 * 448);
    EXPECT_EQ(tavotest::countPixels(tavotest::testScreen(), 0, 0, 640, 32, 9), 640 * 32);
}

}  // namespace
