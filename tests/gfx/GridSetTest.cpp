/*
 * Checks how tile and sprite sets cut a bitmap into equal cells and draw one cell by index or by
 * column and row. A test saves or builds a pattern sheet, makes a set from it, draws into a blank
 * bitmap and compares the pixels with the same block read from the pattern. Draw results are
 * checked too: 0 for a drawn cell, -2 for a cell outside the grid, -1 for a region of a set with
 * no bitmap. The global statusLine shows whether a load printed, so each test starts from a known
 * value.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Pictures.h"
#include "app/StatusLine.h"
#include "gfx/IGFXSet.h"
#include "gfx/SpriteSet.h"
#include "gfx/TileSet.h"
#include "support/Headless.h"

using gfxtest::bitmapFromRows;
using gfxtest::readRows;
using gfxtest::Rows;
using tavotest::BitmapPtr;

namespace {

class GridSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        // The missing-file test counts zero pixels over the whole 640x480 screen, so nothing may
        // be left there from an earlier test.
        tavotest::clearScreen();
        // Any start value would do, but the expectations are written against 3: one printed load
        // line makes it 4, two make it 5, and a quiet load leaves it at 3.
        statusLine = 3;
    }

    // A w x h pattern sheet saved as "sheet.pcx" in the scratch folder.
    static void saveSheet(int w, int h) {
        BitmapPtr sheet = gfxtest::patternSheet(w, h);
        gfxtest::savePcx("sheet.pcx", sheet.get(), nullptr);
    }

    // The pattern sheet's w x h block at (sx, sy): what a correct draw leaves.
    static Rows patternRows(int sx, int sy, int w, int h) {
        // The sheet is made just large enough to hold the block. This works only while a pattern
        // pixel depends on its position and not on the size of the sheet.
        BitmapPtr sheet = gfxtest::patternSheet(sx + w, sy + h);
        return readRows(sheet.get(), sx, sy, w, h);
    }

    // As a member it is constructed before SetUp and destroyed after the test body, so sheet.pcx
    // has its folder for the whole test.
    tavotest::ScratchDir dir;
};

TEST_F(GridSetTest, TileSheetOf128x64In16PixelCellsIsEightByFour) {
    saveSheet(128, 64);
    TileSet tiles("sheet.pcx", 16, 16, 0);

    EXPECT_EQ(tiles.getColumns(), 8);
    EXPECT_EQ(tiles.getRows(), 4);
    EXPECT_EQ(statusLine, 4);
}

TEST_F(GridSetTest, DrawTileReadsTheRowMajorCellOfItsIndex) {
    saveSheet(128, 64);
    TileSet tiles("sheet.pcx", 16, 16, 0);
    // With 8 columns, index 25 is column 25 % 8 = 1 and row 25 / 8 = 3, so its source is (16, 48).
    // Index 7 is the last cell of the first row, at x = 112.
    const struct {
        int index;
        int sourceX;
        int sourceY;
    } cases[] = {{9, 16, 16}, {10, 32, 16}, {25, 16, 48}, {7, 112, 0}};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        BitmapPtr dest = tavotest::makeBitmap(40, 40, 0);
        // The target x and y differ, so swapped coordinates would show in the comparison below.
        EXPECT_EQ(tiles.drawTile(dest.get(), c.index, 8, 12), 0);
        EXPECT_EQ(readRows(dest.get(), 8, 12, 16, 16), patternRows(c.sourceX, c.sourceY, 16, 16));
        // The pattern never holds 0, so only the 16x16 block was written.
        EXPECT_EQ(tavotest::countPixels(dest.get(), 0, 0, 40, 40, 0), 40 * 40 - 16 * 16);
    }
}

TEST_F(GridSetTest, IndexAndCellRangeResults) {
    saveSheet(128, 64);
    TileSet tiles("sheet.pcx", 16, 16, 0);
    BitmapPtr dest = tavotest::makeBitmap(16, 16);

    // The 8 x 4 grid has 32 cells, so 31 is the last valid index and 32 the first bad one. The INT
    // limits show that the range check itself copes with extreme values.
    const struct {
        int index;
        int result;
    } indexCases[] = {{0, 0}, {9, 0}, {31, 0}, {32, -2}, {-1, -2}, {INT_MAX, -2}, {INT_MIN, -2}};
    for (const auto& c : indexCases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(tiles.drawTile(dest.get(), c.index, 0, 0), c.result);
        EXPECT_EQ(tiles.indexOutOfRange(c.index), c.result == -2);
    }

    // Column and row must each be in range. Cell (8, 0) would work out as index 8, a valid cell at
    // the start of row 1, so checking only the combined index would wrongly accept it.
    const struct {
        int column;
        int row;
        int result;
    } cellCases[] = {{7, 3, 0}, {8, 0, -2}, {0, 4, -2}, {-1, 0, -2}, {0, -1, -2}};
    for (const auto& c : cellCases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        EXPECT_EQ(tiles.drawCell(dest.get(), c.column, c.row, 0, 0), c.result);
        EXPECT_EQ(tiles.cellOutOfRange(c.column, c.row), c.result == -2);
    }
}

// 100 / 16 gives 6 whole columns and 4 pixels left over. Index 5 covers x 80 to 95; a seventh cell
// would start at 96 and run past the sheet, so it is refused.
TEST_F(GridSetTest, RemainderStripOfA100PixelSheetIsNeverDrawn) {
    BitmapPtr sheet = gfxtest::patternSheet(100, 16);
    IGFXSet set(sheet.get(), 16, 16);
    BitmapPtr dest = tavotest::makeBitmap(16, 16, 0);

    EXPECT_EQ(set.getColumns(), 6);
    EXPECT_EQ(set.getRows(), 1);
    EXPECT_EQ(set.drawIndex(dest.get(), 5, 0, 0), 0);
    EXPECT_EQ(readRows(dest.get(), 0, 0, 16, 16), patternRows(80, 0, 16, 16));
    EXPECT_EQ(set.drawIndex(dest.get(), 6, 0, 0), -2);
    EXPECT_EQ(set.drawCell(dest.get(), 6, 0, 0, 0), -2);
}

TEST_F(GridSetTest, MissingFileGivesEmptySetsThatDrawNothingAndPrintNothing) {
    SpriteSet sprites("missing.pcx", 16, 24);
    TileSet tiles("missing.pcx", 16, 16, 0);
    BitmapPtr dest = tavotest::makeBitmap(16, 16, 9);

    EXPECT_TRUE(sprites.isEmpty());
    EXPECT_TRUE(tiles.isEmpty());
    EXPECT_EQ(sprites.getColumns(), 0);
    EXPECT_EQ(sprites.getRows(), 0);
    EXPECT_EQ(sprites.drawBottomAligned(dest.get(), 0, 0, 0, 0), -2);
    EXPECT_EQ(tiles.drawTile(dest.get(), 0, 0, 0), -2);
    // A region is given in pixels, not cells, so the empty grid does not refuse it with -2; the
    // absent bitmap gives -1 instead.
    EXPECT_EQ(sprites.drawRegion(dest.get(), 0, 0, 0, 0, 16, 16), -1);
    EXPECT_EQ(statusLine, 3);
    EXPECT_EQ(tavotest::countPixels(tavotest::testScreen(), 0, 0, 640, 480, 0), 640 * 480);
}

TEST_F(GridSetTest, BottomAlignedFrameStandsOnTheGivenBaseLine) {
    BitmapPtr sheet = gfxtest::patternSheet(32, 48);
    SpriteSet sprites(sheet.get(), 16, 24);
    BitmapPtr dest = tavotest::makeBitmap(64, 80, 0);

    // The y argument is the line below the frame's last row: 48 - 24 puts the top at 24. Column 0,
    // row 1 is read from (0, 24).
    EXPECT_EQ(sprites.drawBottomAligned(dest.get(), 0, 1, 32, 48), 0);

    EXPECT_EQ(readRows(dest.get(), 32, 24, 16, 24), patternRows(0, 24, 16, 24));
    EXPECT_EQ(tavotest::countPixels(dest.get(), 0, 0, 64, 80, 0), 64 * 80 - 16 * 24);
}

TEST_F(GridSetTest, SpriteDrawCellLiftsTheFrameEightPixels) {
    BitmapPtr sheet = gfxtest::patternSheet(32, 48);
    SpriteSet sprites(sheet.get(), 16, 24);
    BitmapPtr dest = tavotest::makeBitmap(64, 80, 0);

    // Here y is the top edge less 8, so 48 becomes 40. The same arguments to drawBottomAligned put
    // the top at 24, so the two calls are not interchangeable.
    EXPECT_EQ(sprites.drawCell(dest.get(), 0, 1, 32, 48), 0);

    EXPECT_EQ(readRows(dest.get(), 32, 40, 16, 24), patternRows(0, 24, 16, 24));
    EXPECT_EQ(tavotest::countPixels(dest.get(), 0, 0, 64, 80, 0), 64 * 80 - 16 * 24);
}

TEST_F(GridSetTest, SpriteDrawIndexIsNotLifted) {
    BitmapPtr sheet = gfxtest::patternSheet(32, 48);
    SpriteSet sprites(sheet.get(), 16, 24);
    BitmapPtr dest = tavotest::makeBitmap(64, 80, 0);

    // Index 3 in a 2-column sheet is column 1, row 1, read from (16, 24). Its top stays at 48,
    // unlike drawCell.
    EXPECT_EQ(sprites.drawIndex(dest.get(), 3, 32, 48), 0);

    EXPECT_EQ(readRows(dest.get(), 32, 48, 16, 24), patternRows(16, 24, 16, 24));
}

TEST_F(GridSetTest, MaskPixelsOfACellLeaveTheDestinationAlone) {
    BitmapPtr sheet = bitmapFromRows({
        {1, 0, 3, 4},
        {0, 2, 5, 0},
        {6, 7, 0, 8},
        {9, 0, 10, 11},
    });
    TileSet tiles(2, 2);
    ASSERT_EQ(tiles.copyBitmap(sheet.get()), 0);
    BitmapPtr dest = tavotest::makeBitmap(4, 2, 200);

    // Tile 1 is {3, 4}, {5, 0} and tile 2 is {6, 7}, {9, 0}. The 0 in each lower right corner is
    // skipped, which leaves the background 200 there.
    EXPECT_EQ(tiles.drawTile(dest.get(), 1, 0, 0), 0);
    EXPECT_EQ(tiles.drawTile(dest.get(), 2, 2, 0), 0);

    const Rows expected = {
        {3, 4, 6, 7},
        {5, 200, 9, 200},
    };
    EXPECT_EQ(readRows(dest.get(), 0, 0, 4, 2), expected);
}

TEST_F(GridSetTest, KindWordOfEveryConstructor) {
    saveSheet(32, 32);
    BitmapPtr sheet = gfxtest::patternSheet(32, 32);
    GFXSet plainEmpty(0x42);
    GFXSet plainFile("sheet.pcx");
    GFXSet plainCopy(sheet.get());
    IGFXSet gridEmpty(16, 16);
    IGFXSet gridFile("sheet.pcx", 16, 16);
    IGFXSet gridCopy(sheet.get(), 16, 16);
    TileSet tilesEmpty(16, 16);
    // The last argument is combined with the set's own kind bit, so 0x4 reads back as 0x10004. A
    // failed load below still keeps the kind bit.
    TileSet tilesFile("sheet.pcx", 16, 16, 0x4);
    TileSet tilesMissing("missing.pcx", 16, 16, 0);
    SpriteSet spritesDefault;
    SpriteSet spritesEmpty(16, 24);
    SpriteSet spritesFile("sheet.pcx", 16, 16);
    SpriteSet spritesCopy(sheet.get(), 16, 16);

    const struct {
        const char* name;
        const GFXSet& set;
        int flags;
    } cases[] = {
        {"GFXSet(flags)", plainEmpty, 0x42},
        {"GFXSet(file)", plainFile, 0},
        {"GFXSet(bitmap)", plainCopy, 0},
        {"IGFXSet(size)", gridEmpty, GFXSET_GRID},
        {"IGFXSet(file)", gridFile, GFXSET_GRID},
        {"IGFXSet(bitmap)", gridCopy, GFXSET_GRID},
        {"TileSet(size)", tilesEmpty, 0x10000},
        {"TileSet(file, 4)", tilesFile, 0x10004},
        {"TileSet(missing, 0)", tilesMissing, 0x10000},
        {"SpriteSet()", spritesDefault, 0x100000},
        {"SpriteSet(size)", spritesEmpty, 0x100000},
        {"SpriteSet(file)", spritesFile, 0x100000},
        {"SpriteSet(bitmap)", spritesCopy, 0x100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.set.getFlags(), c.flags);
    }
}

TEST_F(GridSetTest, GridSetsBuiltFromFilesPrintTheLoadLine) {
    saveSheet(32, 32);
    SpriteSet sprites("sheet.pcx", 16, 16);
    TileSet tiles("sheet.pcx", 16, 16, 0);

    EXPECT_EQ(statusLine, 5);
}

TEST_F(GridSetTest, GridSetsBuiltFromBitmapsCopyThroughTheMask) {
    // Comes before the bitmaps so that they are made while the 32-bit depth is in force; there the
    // mask colour is not 0, and a skipped pixel can be told from a copied one.
    gfxtest::ColourDepth depth(32);
    BitmapPtr source = newBitmap(2, 1);
    ASSERT_TRUE(source);
    putpixel(source.get(), 0, 0, bitmap_mask_color(source.get()));
    putpixel(source.get(), 1, 0, 0x123456);

    SpriteSet sprites(source.get(), 1, 1);

    // The mask pixel reads 0 rather than the mask colour, so it was skipped in the copy, while its
    // neighbour came through unchanged.
    EXPECT_EQ(readRows(sprites.getBitmap(), 0, 0, 2, 1), (Rows{{0, 0x123456}}));
}

TEST_F(GridSetTest, GridReloadLoadsQuietly) {
    saveSheet(32, 32);
    IGFXSet set(16, 16);

    // Unlike the constructors that take a file name, loadfile leaves statusLine alone.
    EXPECT_EQ(set.loadfile("sheet.pcx"), 0);
    EXPECT_FALSE(set.isEmpty());
    EXPECT_EQ(statusLine, 3);
}

TEST_F(GridSetTest, GridCopyOfNullSourceEmptiesTheSetAndItsGrid) {
    BitmapPtr sheet = gfxtest::patternSheet(32, 32);
    SpriteSet sprites(sheet.get(), 16, 16);
    ASSERT_EQ(sprites.getColumns(), 2);
    BitmapPtr dest = tavotest::makeBitmap(16, 16);

    // A null source counts as success, yet it drops the old picture and its 2 x 2 grid, so callers
    // cannot take 0 to mean that there is something to draw.
    EXPECT_EQ(sprites.copyBitmap(nullptr), 0);

    EXPECT_TRUE(sprites.isEmpty());
    EXPECT_EQ(sprites.getColumns(), 0);
    EXPECT_EQ(sprites.getRows(), 0);
    EXPECT_EQ(sprites.drawIndex(dest.get(), 0, 0, 0), -2);
}

TEST_F(GridSetTest, GridFollowsTheBitmapOfEveryReload) {
    saveSheet(128, 64);
    BitmapPtr small = gfxtest::patternSheet(64, 32);
    TileSet tiles(16, 16);
    ASSERT_EQ(tiles.getColumns(), 0);
    BitmapPtr dest = tavotest::makeBitmap(16, 16, 0);

    ASSERT_EQ(tiles.copyBitmap(small.get()), 0);
    EXPECT_EQ(tiles.getColumns(), 4);
    EXPECT_EQ(tiles.getRows(), 2);
    // Index 5 in 4 columns is (16, 16). With the 8 columns of the later sheet it would be (80, 0),
    // so the pixels depend on the current column count.
    EXPECT_EQ(tiles.drawTile(dest.get(), 5, 0, 0), 0);
    EXPECT_EQ(readRows(dest.get(), 0, 0, 16, 16), patternRows(16, 16, 16, 16));

    ASSERT_EQ(tiles.loadfile("sheet.pcx"), 0);
    EXPECT_EQ(tiles.getColumns(), 8);
    EXPECT_EQ(tiles.getRows(), 4);
    // Index 31 exists only in the new 32-cell grid; the earlier one had 8 cells.
    EXPECT_EQ(tiles.drawTile(dest.get(), 31, 0, 0), 0);

    // A failed load also clears the grid, so cells of the previous sheet can no longer be drawn.
    EXPECT_EQ(tiles.loadfile("missing.pcx"), -1);
    EXPECT_EQ(tiles.getColumns(), 0);
    EXPECT_EQ(tiles.getRows(), 0);
    EXPECT_EQ(tiles.drawTile(dest.get(), 0, 0, 0), -2);
}

TEST_F(GridSetTest, NonPositiveCellSizeGivesAnEmptyGridNotADivisionByZero) {
    saveSheet(64, 64);
    BitmapPtr sheet = gfxtest::patternSheet(64, 64);
    BitmapPtr dest = tavotest::makeBitmap(64, 64, 9);
    // Two negative sizes matter as much as zero: 64 / -16 is -4 both ways, and the product of
    // those counts would be a plausible 16 cells.
    const struct {
        int w;
        int h;
    } sizes[] = {{0, 16}, {16, 0}, {0, 0}, {-16, 16}, {16, -16}, {-16, -16}};

    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        TileSet fromFile("sheet.pcx", size.w, size.h, 0);
        SpriteSet fromBitmap(sheet.get(), size.w, size.h);
        SpriteSet reloaded(size.w, size.h);
        // Both reload paths work out the grid again, so each must cope with the bad cell size and
        // still report success.
        ASSERT_EQ(reloaded.copyBitmap(sheet.get()), 0);
        ASSERT_EQ(reloaded.loadfile("sheet.pcx"), 0);

        for (IGFXSet* set : {static_cast<IGFXSet*>(&fromFile), static_cast<IGFXSet*>(&fromBitmap),
                             static_cast<IGFXSet*>(&reloaded)}) {
            // The picture itself was loaded, so the set is not empty; only its grid has no cells.
            EXPECT_FALSE(set->isEmpty());
            EXPECT_EQ(set->getColumns(), 0);
            EXPECT_EQ(set->getRows(), 0);
            EXPECT_EQ(set->drawCell(dest.get(), 0, 0, 0, 0), -2);
            EXPECT_EQ(set->drawIndex(dest.get(), 0, 0, 0), -2);
        }
        EXPECT_EQ(fromFile.drawTile(dest.get(), 0, 0, 0), -2);
        EXPECT_EQ(fromBitmap.drawBottomAligned(dest.get(), 0, 0, 0, 32), -2);
    }
    // One destination serves all the sizes, so a single pixel written by any of the refused draws
    // would lower this count.
    EXPECT_EQ(tavotest::countPixels(dest.get(), 0, 0, 64, 64, 9), 64 * 64);
}

}  // namespace
