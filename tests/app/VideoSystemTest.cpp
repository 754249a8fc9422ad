// The start-up palette's picture goes through the same header check as the sheets.
// Faults pinned here: a colorpal.pcx declaring 65536 x 65536 pixels (the library's
// byte count wraps to 0 and it writes every line past a zero-byte block) and one of
// three planes declaring 65536 x 21846 (the count wraps to 128 KiB) crashed the game
// at start-up, before a single status line; a splash title declaring 65536 x 65536
// pixels crashed showSplash the same way.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "app/ScreenRoutines.h"
#include "app/StatusLine.h"
#include "app/VideoSystem.h"
#include "support/Headless.h"

namespace {

std::string fileBytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void putWord(std::string& bytes, std::size_t at, unsigned value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

class VideoSystemPaletteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        for (int i = 0; i < PAL_SIZE; ++i) {
            startupPalette[i].r = startupPalette[i].g = startupPalette[i].b = i % 64;
        }
        std::memcpy(marked, startupPalette, sizeof(PALETTE));
    }

    void TearDown() override { std::memset(startupPalette, 0, sizeof(PALETTE)); }

    // A 16 x 16 picture whose palette entry 7 is (10, 20, 30), all others 0.
    void savePalettePicture(const char* name) {
        PALETTE palette = {};
        palette[7].r = 10;
        palette[7].g = 20;
        palette[7].b = 30;
        tavotest::BitmapPtr picture = tavotest::makeBitmap(16, 16, 7);
        ASSERT_EQ(save_pcx(name, picture.get(), palette), 0);
    }

    // The same picture with its header declaring other edges and planes; the
    // pixel data stays, so a reader that believes the header writes its lines.
    void saveDeclaring(const char* name, unsigned xmax, unsigned ymax, int planes) {
        savePalettePicture("good.pcx");
        std::string bytes = fileBytes("good.pcx");
        putWord(bytes, 8, xmax);
        putWord(bytes, 10, ymax);
        bytes[65] = static_cast<char>(planes);
        std::ofstream(name, std::ios::binary) << bytes;
    }

    bool paletteUnchanged() const {
        return std::memcmp(startupPalette, marked, sizeof(PALETTE)) == 0;
    }

    tavotest::ScratchDir dir;
    PALETTE marked;
};

TEST_F(VideoSystemPaletteTest, APalettePictureFillsTheStartupPalette) {
    savePalettePicture("colorpal.pcx");
    EXPECT_EQ(VideoSystem::loadStartupPalette("colorpal.pcx"), 0);
    EXPECT_EQ(startupPalette[7].r, 10);
    EXPECT_EQ(startupPalette[7].g, 20);
    EXPECT_EQ(startupPalette[7].b, 30);
    EXPECT_EQ(startupPalette[8].r, 0);
}

TEST_F(VideoSystemPaletteTest, PalettePictureWhoseByteCountWrapsIsRefusedInsteadOfCrashing) {
    struct Row {
        const char* what;
        unsigned xmax, ymax;
        int planes;
    };
    for (const Row& row : {Row{"65536 x 65536, one plane", 0xFFFF, 0xFFFF, 1},
                           Row{"65536 x 21846, three planes", 0xFFFF, 21845, 3}}) {
        SCOPED_TRACE(row.what);
        saveDeclaring("colorpal.pcx", row.xmax, row.ymax, row.planes);
        EXPECT_EQ(VideoSystem::loadStartupPalette("colorpal.pcx"), -1);
        EXPECT_TRUE(paletteUnchanged());
    }
}

TEST_F(VideoSystemPaletteTest, PalettePictureThatDoesNotLoadLeavesThePalette) {
    ASSERT_EQ(mkdir("folder.pcx", 0755), 0);
    dir.write("empty.pcx", "");
    saveDeclaring("two_planes.pcx", 15, 15, 2);
    for (const char* name : {"missing.pcx", "folder.pcx", "empty.pcx", "two_planes.pcx"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(VideoSystem::loadStartupPalette(name), -1);
        EXPECT_TRUE(paletteUnchanged());
    }
}

TEST_F(VideoSystemPaletteTest, SplashTitleWhoseByteCountWrapsCountsAsMissing) {
    // 65536 x 65536 at 8 bits: the library's BMP reader clears a zero-byte block
    // as if it held 4 GiB.
    tavotest::BitmapPtr logo = tavotest::makeBitmap(32, 16, 7);
    PALETTE palette = {};
    ASSERT_EQ(save_bmp("korvu.bmp", logo.get(), palette), 0);
    ASSERT_EQ(save_bmp("pelmora.bmp", logo.get(), palette), 0);
    std::string title = fileBytes("pelmora.bmp");
    putWord(title, 18, 0);  // width 65536
    putWord(title, 20, 1);
    putWord(title, 22, 0);  // height 65536
    putWord(title, 24, 1);
    std::ofstream("pelmora.bmp", std::ios::binary) << title;
    tavotest::clearScreen();
    EXPECT_EQ(showSplash(), -1);
    EXPECT_EQ(tavotest::countPixels(screen, 0, 0, 640, 480, 0), 640 * 480);
}

}  // namespace
