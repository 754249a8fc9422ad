// Pictures read at their own depth: an 8-bit PNG keeps its palette, a 32-bit one
// its alpha, and a header that lies about the size never reaches the library.
#include <allegro.h>
#include <gtest/gtest.h>
#include <loadpng.h>

#include <fstream>
#include <string>

#include "Pictures.h"
#include "gfx/PaletteMapper.h"
#include "gfx/PictureFile.h"
#include "gfx/PictureLoader.h"
#include "support/Headless.h"

namespace {

class PictureLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override { tavotest::useHeadlessAllegro(); }
    tavotest::ScratchDir dir;
};

TEST_F(PictureLoaderTest, EightBitPngKeepsItsPaletteAndIndices) {
    PALETTE pal;
    for (int i = 0; i < PAL_SIZE; ++i) {
        pal[i] = RGB{static_cast<unsigned char>(63 - i % 64), static_cast<unsigned char>(i / 4),
                     static_cast<unsigned char>((i * 5) % 64), 0};
    }
    const gfxtest::Rows rows = {{0, 1, 2, 200}, {255, 17, 64, 3}, {9, 9, 9, 128}};
    tavotest::BitmapPtr picture = gfxtest::bitmapFromRows(rows);
    ASSERT_EQ(save_png("indexed.png", picture.get(), pal), 0);
    ASSERT_FALSE(PictureFile("indexed.png").isRefused());

    LoadedPicture loaded;
    std::string error;
    ASSERT_TRUE(PictureLoader::load("indexed.png", loaded, error)) << error;
    ASSERT_NE(loaded.bitmap, nullptr);
    EXPECT_TRUE(loaded.paletted);
    EXPECT_EQ(bitmap_color_depth(loaded.bitmap.get()), 8);
    EXPECT_EQ(gfxtest::readRows(loaded.bitmap.get(), 0, 0, 4, 3), rows);
    for (int i = 0; i < PAL_SIZE; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(loaded.palette[i].r, pal[i].r);
        EXPECT_EQ(loaded.palette[i].g, pal[i].g);
        EXPECT_EQ(loaded.palette[i].b, pal[i].b);
    }
}

// Read at 32 bits whatever the screen's depth; its alpha-0 pixels become the
// mask colour once mapped, its opaque ones the entries of their colour.
TEST_F(PictureLoaderTest, ThirtyTwoBitPngKeepsItsAlphaThroughTheMapping) {
    BitmapPtr picture(create_bitmap_ex(32, 3, 2));
    putpixel(picture.get(), 0, 0, makeacol32(255, 0, 0, 255));
    putpixel(picture.get(), 1, 0, makeacol32(255, 0, 0, 0));
    putpixel(picture.get(), 2, 0, makeacol32(0, 255, 0, 255));
    putpixel(picture.get(), 0, 1, makeacol32(0, 0, 0, 0));
    putpixel(picture.get(), 1, 1, makeacol32(0, 0, 0, 255));
    putpixel(picture.get(), 2, 1, makeacol32(255, 255, 255, 200));
    ASSERT_EQ(save_png("alpha.png", picture.get(), nullptr), 0);

    LoadedPicture loaded;
    std::string error;
    ASSERT_TRUE(PictureLoader::load("alpha.png", loaded, error)) << error;
    EXPECT_FALSE(loaded.paletted);
    ASSERT_EQ(bitmap_color_depth(loaded.bitmap.get()), 32);

    PALETTE target;
    for (int i = 0; i < PAL_SIZE; ++i) target[i] = RGB{20, 30, 40, 0};
    target[0] = RGB{0, 0, 0, 0};
    target[3] = RGB{63, 0, 0, 0};
    target[4] = RGB{0, 63, 0, 0};
    target[5] = RGB{0, 0, 0, 0};
    target[6] = RGB{63, 63, 63, 0};
    BitmapPtr mapped = PaletteMapper(target).map(loaded.bitmap.get(), loaded.palette, std::nullopt);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(gfxtest::readRows(mapped.get(), 0, 0, 3, 2), (gfxtest::Rows{{3, 0, 4}, {0, 5, 6}}));
}

TEST_F(PictureLoaderTest, RefusedOrMissingPicturesSayWhy) {
    // A PNG declaring 100000 x 100000 pixels: 40 GB if anyone believed it.
    const char huge[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0";
    dir.write("huge.png", std::string(huge, sizeof huge - 1));
    const char garbage[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10 and then nothing";
    dir.write("garbage.png", std::string(garbage, sizeof garbage - 1));
    struct Case {
        const char* file;
        const char* words;
    };
    const Case cases[] = {
        {"huge.png", "declared size outside 1 to 4096"},
        {"missing.png", "cannot open"},
        {".", "cannot open"},
        {"garbage.png", "could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LoadedPicture loaded;
        std::string error;
        EXPECT_FALSE(PictureLoader::load(c.file, loaded, error));
        EXPECT_EQ(loaded.bitmap, nullptr);
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
    }
}

TEST_F(PictureLoaderTest, PcxAndBmpLoadAtEightBitsWithTheirPalette) {
    PALETTE pal;
    for (int i = 0; i < PAL_SIZE; ++i) pal[i] = RGB{static_cast<unsigned char>(i / 4), 5, 9, 0};
    const gfxtest::Rows rows = {{4, 8, 15}, {16, 23, 42}};
    tavotest::BitmapPtr picture = gfxtest::bitmapFromRows(rows);
    for (const char* name : {"sheet.pcx", "sheet.bmp"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(save_bitmap(name, picture.get(), pal), 0);
        LoadedPicture loaded;
        std::string error;
        ASSERT_TRUE(PictureLoader::load(name, loaded, error)) << error;
        EXPECT_TRUE(loaded.paletted);
        EXPECT_EQ(gfxtest::readRows(loaded.bitmap.get(), 0, 0, 3, 2), rows);
        EXPECT_EQ(loaded.palette[200].r, 50);
        EXPECT_EQ(loaded.palette[200].b, 9);
    }
}

}  // namespace
