/*
 * Checks how a picture set loads, copies, draws and releases its bitmap on a headless Allegro
 * screen. Tests either write a small PCX file and load it by name or hand the set a bitmap to
 * copy, then compare pixels, sizes and return values. Loading also changes two globals, statusLine
 * and sharedPalette, so the fixture resets the status line and the screen before each test, and
 * the test that changes the screen's palette puts it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Pictures.h"
#include "app/StatusLine.h"
#include "gfx/GFXSet.h"
#include "gfx/IGFXSet.h"
#include "support/Headless.h"

using gfxtest::bitmapFromRows;
using gfxtest::readRows;
using gfxtest::Rows;
using tavotest::BitmapPtr;

namespace {

constexpr int WHITE = 2;  // makecol(255, 255, 255) in the test palette

class GFXSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        tavotest::clearScreen();
        statusLine = 3;
    }

    // The picture printStatusLine is expected to leave on line 0 of a clear screen.
    static BitmapPtr expectedStatusLine(const char* text) {
        BitmapPtr line = tavotest::makeBitmap(640, 10);
        // Background 0, unlike -1, makes textout_ex paint behind the letters too, which matches a
        // clear screen.
        textout_ex(line.get(), font, text, 0, 0, WHITE, 0);
        return line;
    }
};

TEST_F(GFXSetTest, LoadedFilePrintsItsNameAsPassedInWhiteOnTheNextStatusLine) {
    tavotest::ScratchDir dir;
    // The second name below goes through sub, so the directory has to exist for that path to
    // resolve.
    std::filesystem::create_directory("sub");
    BitmapPtr sheet = gfxtest::patternSheet(8, 8);
    gfxtest::savePcx("x.pcx", sheet.get(), nullptr);

    for (const char* name : {"x.pcx", "./sub/../x.pcx"}) {
        SCOPED_TRACE(name);
        tavotest::clearScreen();
        statusLine = 3;
        GFXSet set(name);

        EXPECT_FALSE(set.isEmpty());
        EXPECT_EQ(statusLine, 4);
        const std::string text = std::string("GFXSet::loadfile \"") + name + "\" loaded";
        BitmapPtr expected = expectedStatusLine(text.c_str());
        // Guards the comparison: a blank expected picture would match a screen on which nothing
        // was printed.
        ASSERT_GT(tavotest::countPixels(expected.get(), 0, 0, 640, 10, WHITE), 0);
        EXPECT_EQ(readRows(tavotest::testScreen(), 0, 30, 640, 10),
                  readRows(expected.get(), 0, 0, 640, 10));
        // Nothing else on the screen was touched.
        EXPECT_EQ(tavotest::countPixels(tavotest::testScreen(), 0, 0, 640, 480, 0),
                  640 * 480 - tavotest::countPixels(expected.get(), 0, 0, 640, 10, WHITE));
    }
}

TEST_F(GFXSetTest, StatusTextOverflowOnLongFileName) {
    tavotest::ScratchDir dir;
    std::string path = ".";
    // Eight levels of 61 characters after the leading dot give 489, and "/sheet.pcx" brings the
    // path to 499. Each level is created in turn because create_directory makes just the last
    // component.
    for (int i = 0; i < 8; ++i) {
        path += "/" + std::string(60, static_cast<char>('a' + i));
        std::filesystem::create_directory(path);
    }
    path += "/sheet.pcx";
    ASSERT_GT(path.size(), 480u);
    BitmapPtr sheet = gfxtest::patternSheet(8, 8);
    gfxtest::savePcx(path, sheet.get(), nullptr);

    GFXSet set(path.c_str());

    EXPECT_FALSE(set.isEmpty());
    EXPECT_EQ(statusLine, 4);
    const char* prefix = "GFXSet::loadfile \"./aaaa";
    // The font is 8 pixels wide, so the 24 characters of the prefix cover 192 pixels. The
    // comparison stops there and says nothing about how the rest of the long text appears.
    const int prefixWidth = 8 * static_cast<int>(std::strlen(prefix));
    BitmapPtr expected = expectedStatusLine(prefix);
    EXPECT_EQ(readRows(tavotest::testScreen(), 0, 30, prefixWidth, 8),
              readRows(expected.get(), 0, 0, prefixWidth, 8));
}

TEST_F(GFXSetTest, MissingFileLeavesSetEmptyAndPrintsNothing) {
    tavotest::ScratchDir dir;
    GFXSet set("missing.pcx");
    // Filled with 9 so that a single pixel written by the refused draw would lower the count of
    // 64.
    BitmapPtr dest = tavotest::makeBitmap(8, 8, 9);

    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(set.bitmapWidth(), 0);
    EXPECT_EQ(set.bitmapHeight(), 0);
    EXPECT_EQ(set.drawRegion(dest.get(), 0, 0, 0, 0, 8, 8), -1);
    EXPECT_EQ(tavotest::countPixels(dest.get(), 0, 0, 8, 8, 9), 64);
    EXPECT_EQ(statusLine, 3);
    EXPECT_EQ(tavotest::countPixels(tavotest::testScreen(), 0, 0, 640, 480, 0), 640 * 480);
}

TEST_F(GFXSetTest, FailedReloadDropsTheOldPicture) {
    tavotest::ScratchDir dir;
    BitmapPtr sheet = gfxtest::patternSheet(8, 4);
    gfxtest::savePcx("x.pcx", sheet.get(), nullptr);
    GFXSet set("x.pcx");
    ASSERT_EQ(set.bitmapWidth(), 8);

    EXPECT_EQ(set.loadfile("missing.pcx"), -1);
    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(set.loadfile(nullptr), -1);
    // Still 4 from the first load: neither failed reload printed a line.
    EXPECT_EQ(statusLine, 4);
}

TEST_F(GFXSetTest, DrawRegionSkipsMaskPixelsAndReadsTheAskedRectangle) {
    BitmapPtr sheet = bitmapFromRows({
        {1, 0, 3, 4},
        {0, 2, 5, 0},
        {6, 7, 0, 8},
        {9, 0, 10, 11},
    });
    GFXSet set(sheet.get());
    BitmapPtr dest = tavotest::makeBitmap(4, 3, 200);

    // The source corner (1, 1) comes first, then the destination corner (1, 0), then the size 3 x
    // 3. Source pixel (2, 2) is 0, the mask, so destination pixel (2, 1) keeps its 200.
    EXPECT_EQ(set.drawRegion(dest.get(), 1, 1, 1, 0, 3, 3), 0);

    const Rows expected = {
        {200, 2, 5, 200},
        {200, 7, 200, 8},
        {200, 200, 10, 11},
    };
    EXPECT_EQ(readRows(dest.get(), 0, 0, 4, 3), expected);
}

TEST_F(GFXSetTest, DrawRegionResultsForEmptySetAndNullDestination) {
    GFXSet empty(0);
    // Emptiness is reported ahead of the null destination: the same null gives -1 here but 0 for
    // the loaded set below.
    EXPECT_EQ(empty.drawRegion(nullptr, 0, 0, 0, 0, 4, 4), -1);

    BitmapPtr sheet = tavotest::makeBitmap(4, 4, 3);
    GFXSet loaded(sheet.get());
    EXPECT_EQ(loaded.drawRegion(nullptr, 0, 0, 0, 0, 4, 4), 0);
}

TEST_F(GFXSetTest, CopyIsTheSetsOwnAndOutlivesTheSource) {
    BitmapPtr source = bitmapFromRows({{1, 2}, {3, 4}});
    GFXSet set(source.get());
    ASSERT_NE(set.getBitmap(), source.get());

    // Repainting would show through a shared bitmap, and freeing the source would leave a borrowed
    // pointer dangling, so the check after both needs a real copy.
    clear_to_color(source.get(), 9);
    source.reset();

    EXPECT_EQ(readRows(set.getBitmap(), 0, 0, 2, 2), (Rows{{1, 2}, {3, 4}}));
}

TEST_F(GFXSetTest, CopyOfNullSourceReleasesTheHeldBitmap) {
    BitmapPtr source = tavotest::makeBitmap(4, 4, 3);
    GFXSet set(source.get());
    ASSERT_FALSE(set.isEmpty());

    // Copying null counts as success, returning 0, and still drops the old picture.
    EXPECT_EQ(set.copyBitmap(nullptr), 0);
    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(set.getBitmap(), nullptr);
}

// In 8-bit the mask colour is 0 and both copies look alike; at 32 bits the mask
// is magenta, so what each copy does with it shows.
TEST_F(GFXSetTest, PlainCopyTurnsMaskColourToZeroWhileGridCopyKeepsIt) {
    gfxtest::ColourDepth depth(32);
    BitmapPtr source = newBitmap(2, 1);
    ASSERT_TRUE(source);
    const int mask = bitmap_mask_color(source.get());
    const int other = 0x123456;
    putpixel(source.get(), 0, 0, mask);
    putpixel(source.get(), 1, 0, other);

    GFXSet plain(source.get());
    IGFXSet grid(1, 1);
    ASSERT_EQ(grid.copyBitmap(source.get()), 0);

    EXPECT_EQ(readRows(plain.getBitmap(), 0, 0, 2, 1), (Rows{{0, other}}));
    EXPECT_EQ(readRows(grid.getBitmap(), 0, 0, 2, 1), (Rows{{mask, other}}));
}

TEST_F(GFXSetTest, SharedPaletteHoldsTheLastFileLoadedAndScreenKeepsItsOwn) {
    tavotest::ScratchDir dir;
    BitmapPtr sheet = gfxtest::patternSheet(4, 4);
    PALETTE first;
    PALETTE second;
    // Components stay within 0..63, the range of an Allegro palette. The two palettes differ at
    // every index, so a leftover entry of the first file would be noticed.
    for (int i = 0; i < 256; ++i) {
        first[i] = {static_cast<unsigned char>(i % 64), 10, 20, 0};
        second[i] = {30, static_cast<unsigned char>(63 - i % 64), static_cast<unsigned char>(i / 4),
                     0};
    }
    gfxtest::savePcx("first.pcx", sheet.get(), first);
    gfxtest::savePcx("second.pcx", sheet.get(), second);
    PALETTE screenBefore;
    get_palette(screenBefore);

    GFXSet a("first.pcx");
    GFXSet b("second.pcx");

    PALETTE screenAfter;
    get_palette(screenAfter);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sharedPalette[i].r, second[i].r);
        EXPECT_EQ(sharedPalette[i].g, second[i].g);
        EXPECT_EQ(sharedPalette[i].b, second[i].b);
        EXPECT_EQ(screenAfter[i].r, screenBefore[i].r);
        EXPECT_EQ(screenAfter[i].g, screenBefore[i].g);
        EXPECT_EQ(screenAfter[i].b, screenBefore[i].b);
    }
}

TEST_F(GFXSetTest, ApplyPaletteShowsTheSharedPalette) {
    tavotest::ScratchDir dir;
    BitmapPtr sheet = gfxtest::patternSheet(4, 4);
    PALETTE sheetPalette;
    for (int i = 0; i < 256; ++i) sheetPalette[i] = {7, static_cast<unsigned char>(i % 64), 40, 0};
    gfxtest::savePcx("x.pcx", sheet.get(), sheetPalette);
    PALETTE testPalette;
    get_palette(testPalette);
    GFXSet set("x.pcx");

    set.applyPalette();
    PALETTE shown;
    get_palette(shown);
    // The screen palette is global and 8-bit makecol looks colours up in it, so it goes back at
    // once; the checks use the saved copy.
    set_palette(testPalette);

    for (int i : {0, 2, 100, 255}) {
        EXPECT_EQ(shown[i].r, 7);
        EXPECT_EQ(shown[i].g, i % 64);
        EXPECT_EQ(shown[i].b, 40);
    }
}

}  // namespace
