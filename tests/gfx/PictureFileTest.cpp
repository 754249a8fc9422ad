// The header check in front of the library's picture readers. The first two tests
// pin faults the fuzzer found (fuzz/corpus/fuzz_picture keeps both inputs); the
// tables show where the check draws its lines, and that every picture the library
// itself writes still loads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Pictures.h"
#include "gfx/GFXSet.h"
#include "gfx/PictureFile.h"
#include "gfx/SpriteSet.h"
#include "gfx/TileSet.h"
#include "support/Headless.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A Windows BMP: 14 + 40 header bytes, `colours` palette entries, then `pixels`.
Bytes bmp(std::int32_t w, std::int32_t h, int bits, int compression, int colours,
          const Bytes& pixels) {
    // Room for the pixels up front: GCC 12 at -O3 otherwise warns (falsely) that
    // the insert below writes past the header's allocation.
    Bytes b;
    b.reserve(54 + 4 * colours + pixels.size());
    b.assign(54 + 4 * colours, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(b.size() + pixels.size()));
    put32(b, 10, static_cast<std::uint32_t>(b.size()));
    put32(b, 14, 40);
    put32(b, 18, static_cast<std::uint32_t>(w));
    put32(b, 22, static_cast<std::uint32_t>(h));
    put16(b, 26, 1);
    put16(b, 28, static_cast<std::uint32_t>(bits));
    put32(b, 30, static_cast<std::uint32_t>(compression));
    put32(b, 46, static_cast<std::uint32_t>(colours));
    for (int i = 0; i < colours; ++i) b[54 + 4 * i] = static_cast<std::uint8_t>(i);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

Bytes rle8(std::int32_t w, std::int32_t h, const Bytes& runs) { return bmp(w, h, 8, 1, 256, runs); }

// An 8-bit, one-plane PCX header with edges (0, 0)-(w-1, h-1), then `body`.
Bytes pcx(std::int32_t w, std::int32_t h, std::uint32_t bytesPerLine, const Bytes& body) {
    Bytes b;
    b.reserve(128 + body.size());  // see bmp()
    b.assign(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    put16(b, 8, static_cast<std::uint32_t>(w - 1));
    put16(b, 10, static_cast<std::uint32_t>(h - 1));
    b[65] = 1;
    put16(b, 66, bytesPerLine);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Every line of an h-line PCX of `bytesPerLine` bytes as runs of colour 1.
Bytes pcxBody(std::uint32_t bytesPerLine, std::int32_t h) {
    Bytes body;
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::uint32_t left = bytesPerLine; left > 0;) {
            const std::uint32_t run = left < 63 ? left : 63;
            body.push_back(static_cast<std::uint8_t>(0xC0 | run));
            body.push_back(1);
            left -= run;
        }
    }
    return body;
}

// A PNG signature and an IHDR chunk declaring w x h (8-bit RGBA); the CRC is
// not computed: the header check does not read it.
Bytes png(std::uint32_t w, std::uint32_t h, const char* chunk = "IHDR") {
    Bytes b;
    b.reserve(33);  // see bmp()
    b.assign({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13});
    b.insert(b.end(), chunk, chunk + 4);
    for (std::uint32_t v : {w, h}) {
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back((v >> shift) & 0xFF);
    }
    b.insert(b.end(), {8, 6, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF});
    return b;
}

class PictureFileTest : public ::testing::Test {
  protected:
    void SetUp() override { tavotest::useHeadlessAllegro(); }
    tavotest::ScratchDir dir;
};

// Fault: 74 bytes declaring a 1-bit BMP of 268435465 x 3 pixels made the library
// allocate and clear 805 MB (the fuzzer's run timed out inside the clear).
TEST_F(PictureFileTest, BmpDeclaring268MillionPixelRowsIsRefusedBeforeTheLibraryAllocates) {
    Bytes file = bmp(0x10000009, 3, 1, 0, 2, Bytes(12, 0x55));
    dir.write("huge.bmp", text(file));

    EXPECT_TRUE(PictureFile("huge.bmp").isRefused());
    TileSet tiles("huge.bmp", 16, 16, 0);
    EXPECT_TRUE(tiles.isEmpty());
    EXPECT_EQ(tiles.getColumns(), 0);
    EXPECT_EQ(tiles.drawTile(tavotest::testScreen(), 0, 0, 0), -2);
}

// Fault: a 4-bit run-length BMP 6 pixels wide whose second line holds a literal
// stretch of 183 pixels. The library wrote all 183 past the end of the picture and
// the heap was corrupt when the set freed its bitmap.
TEST_F(PictureFileTest, Rle4LiteralStretchPastTheLineEndIsRefusedAndTheSetStaysEmpty) {
    const Bytes runs = {0x05, 0x12, 0x00, 0x00, 0x04, 0x34, 0x00, 0xB7, 0x01};
    dir.write("overrun.bmp", text(bmp(6, 2, 4, 2, 16, runs)));

    EXPECT_EQ(PictureFile("overrun.bmp").reason(),
              "BMP literal pixels go past the end of their line");
    GFXSet set("overrun.bmp");
    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(set.drawRegion(tavotest::testScreen(), 0, 0, 0, 0, 6, 2), -1);
}

TEST_F(PictureFileTest, PicturesTheLibraryWritesLoadAtTheirOwnSize) {
    PALETTE palette = {};
    struct Case {
        const char* name;
        int w, h;
    };
    for (const Case& c :
         {Case{"one.pcx", 1, 1}, Case{"odd.pcx", 17, 3}, Case{"sheet.PCX", 192, 32},
          Case{"one.bmp", 1, 1}, Case{"odd.bmp", 17, 3}, Case{"side.bmp", 4096, 2}}) {
        SCOPED_TRACE(c.name);
        tavotest::BitmapPtr picture = gfxtest::patternSheet(c.w, c.h);
        ASSERT_EQ(save_bitmap(c.name, picture.get(), palette), 0);
        const PictureFile header(c.name);
        EXPECT_EQ(header.reason(), "");
        EXPECT_EQ(header.width(), c.w);
        EXPECT_EQ(header.height(), c.h);
        GFXSet set(c.name);
        EXPECT_EQ(set.bitmapWidth(), c.w);
        EXPECT_EQ(set.bitmapHeight(), c.h);
    }
}

TEST_F(PictureFileTest, WellFormedRunLengthBmpLoadsWithItsPixels) {
    // Line 0 (the bottom): 3 x colour 2, literal 4 5 6 (padded), end of line;
    // line 1: a jump of 2 right and 0 up, 1 x colour 7, end of picture.
    const Bytes runs = {3, 2, 0, 3, 4, 5, 6, 0, 0, 0, 0, 2, 2, 0, 1, 7, 0, 1};
    dir.write("runs.bmp", text(rle8(6, 2, runs)));

    ASSERT_EQ(PictureFile("runs.bmp").reason(), "");
    SpriteSet set("runs.bmp", 6, 2);
    ASSERT_FALSE(set.isEmpty());
    EXPECT_EQ(gfxtest::readRows(set.getBitmap(), 0, 1, 6, 1), (gfxtest::Rows{{2, 2, 2, 4, 5, 6}}));
    EXPECT_EQ(getpixel(set.getBitmap(), 2, 0), 7);
}

TEST_F(PictureFileTest, HeadersThatDoNotDescribeASmallPictureAreRefused) {
    Bytes shortPalette = bmp(2, 2, 8, 0, 256, Bytes(8, 1));
    put32(shortPalette, 10, 54 + 4 * 256 + 2);  // pixels said to start 2 bytes after the palette
    Bytes widePcxLine = pcx(4, 2, 1000, pcxBody(1000, 2));
    Bytes backwardsPcx = pcx(4, 2, 4, pcxBody(4, 2));
    put16(backwardsPcx, 4, 10);  // first column after the last one
    Bytes twoBitPcx = pcx(4, 2, 4, pcxBody(4, 2));
    twoBitPcx[3] = 2;
    Bytes shortPng = png(1, 1);
    shortPng.resize(20);  // ends inside the IHDR's width
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"empty.bmp", {}, "shorter than a BMP header"},
        {"text.bmp", Bytes{'h', 'e', 'l', 'l', 'o'}, "shorter than a BMP header"},
        {"zero_wide.bmp", bmp(0, 2, 8, 0, 256, {}),
         "declared size outside 1 to 4096 pixels a side"},
        {"too_tall.bmp", bmp(1, 4097, 8, 0, 256, Bytes(4097 * 4, 1)),
         "declared size outside 1 to 4096 pixels a side"},
        {"top_down.bmp", bmp(2, -2, 8, 0, 256, Bytes(8, 1)),
         "declared size outside 1 to 4096 pixels a side"},
        {"truncated.bmp", bmp(4, 4, 24, 0, 0, Bytes(47, 1)), "BMP too short for its size"},
        {"palette_gap.bmp", shortPalette, "BMP palette does not end where the pixels start"},
        {"rle_compressed_24.bmp", bmp(2, 2, 24, 1, 0, {0, 1}),
         "BMP compression does not fit its bits per pixel"},
        {"rle_run_too_long.bmp", rle8(4, 2, {5, 1, 0, 1}), "BMP run goes past the end of its line"},
        {"rle_jump_out.bmp", rle8(4, 2, {0, 2, 0, 2, 0, 1}), "BMP jump leaves the picture"},
        {"rle_unended.bmp", rle8(4, 2, {4, 1, 0, 0, 4}), "BMP run-length data ends early"},
        {"empty.pcx", {}, "shorter than a PCX header"},
        {"not_zsoft.pcx", Bytes(200, 0), "no PCX magic"},
        {"two_bits.pcx", twoBitPcx, "PCX bits per plane not 8"},
        {"backwards.pcx", backwardsPcx, "declared size outside 1 to 4096 pixels a side"},
        {"wide_line.pcx", widePcxLine, "PCX line length does not fit its width"},
        {"huge.pcx", pcx(4096, 4096, 4096, pcxBody(4096, 2)), "PCX too short for its size"},
        {"huge.png", png(100000, 100000), "declared size outside 1 to 4096 pixels a side"},
        {"HUGE.PNG", png(100000, 100000), "declared size outside 1 to 4096 pixels a side"},
        {"wide.png", png(4097, 1), "declared size outside 1 to 4096 pixels a side"},
        {"negative.png", png(0x80000010u, 4), "declared size outside 1 to 4096 pixels a side"},
        {"no_rows.png", png(16, 0), "declared size outside 1 to 4096 pixels a side"},
        {"short.png", shortPng, "shorter than a PNG header"},
        {"gif_inside.png", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0,
                                 0,   0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0},
         "no PNG signature"},
        {"gamma_first.png", png(16, 16, "gAMA"), "PNG does not start with IHDR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(c.name, text(c.file));
        EXPECT_EQ(PictureFile(c.name).reason(), c.reason);
        GFXSet set(c.name);
        EXPECT_TRUE(set.isEmpty());
    }
}

TEST_F(PictureFileTest, FolderOrMissingFileIsRefusedAndOtherKindsAreLeftToTheLibrary) {
    ASSERT_EQ(mkdir("folder.pcx", 0700), 0);
    EXPECT_EQ(PictureFile("folder.pcx").reason(), "not a readable file");
    EXPECT_EQ(PictureFile("missing.bmp").reason(), "not a readable file");
    EXPECT_EQ(PictureFile(nullptr).reason(), "no file name");
    dir.write("sheet.tga", "not looked at");
    EXPECT_FALSE(PictureFile("sheet.tga").isRefused());
    EXPECT_FALSE(PictureFile("pcx").isRefused());
}

}  // namespace
