// Pictures read at their own depth: an 8-bit PNG keeps its palette, a 32-bit one
// its alpha, and a header that lies about the size never reaches the library.
#include <allegro.h>
#include <gtest/gtest.h>
#include <jpgalleg.h>
#include <loadpng.h>
#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

#include "Pictures.h"
#include "gfx/PaletteMapper.h"
#include "gfx/PictureFile.h"
#include "gfx/PictureLoader.h"
#include "support/Headless.h"

#if defined(__SANITIZE_ADDRESS__)
#define TAVO_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVO_TEST_ASAN 1
#endif
#endif
#ifdef TAVO_TEST_ASAN
// The sanitizer runtime's count of the bytes its heap holds (its public interface;
// g++ installs no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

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

namespace {

// A 32 x 16 true-colour JPEG: red on the left half, blue on the right.
std::string jpegBytes() {
    tavotest::useHeadlessAllegro();
    jpgalleg_init();
    BitmapPtr picture(create_bitmap_ex(24, 32, 16));
    rectfill(picture.get(), 0, 0, 15, 15, makecol24(255, 0, 0));
    rectfill(picture.get(), 16, 0, 31, 15, makecol24(0, 0, 255));
    PALETTE unused{};
    if (save_jpg_ex("made.jpg", picture.get(), unused, 100, JPG_SAMPLING_444, nullptr) != 0)
        return "";
    std::ifstream file("made.jpg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The frame header's height and width replaced: what a lying file says.
std::string withFrameSize(std::string jpeg, int w, int h) {
    const std::size_t at = jpeg.find("\xFF\xC0");
    if (at == std::string::npos) return "";
    jpeg[at + 5] = static_cast<char>(h >> 8);
    jpeg[at + 6] = static_cast<char>(h & 0xFF);
    jpeg[at + 7] = static_cast<char>(w >> 8);
    jpeg[at + 8] = static_cast<char>(w & 0xFF);
    return jpeg;
}

// The first Huffman table's count of 16-bit codes set to `count`: its code
// values then run past the segment. The library's decoder leaks on such a file.
std::string withHuffmanCount(std::string jpeg, int count) {
    const std::size_t at = jpeg.find("\xFF\xC4");
    if (at == std::string::npos) return "";
    jpeg[at + 4 + 16] = static_cast<char>(count);
    return jpeg;
}

// The first Huffman table's codes moved to lengths 1 and 16, their count kept:
// two 1-bit codes leave no room for the rest. The library then reads and writes
// outside its lookup table (the fuzzer's jpgalleg-segv input has such a table,
// though it is also too long for its segment).
std::string withOverfullHuffmanTable(std::string jpeg) {
    const std::size_t at = jpeg.find("\xFF\xC4");
    if (at == std::string::npos) return "";
    int codes = 0;
    for (std::size_t i = at + 5; i < at + 21; ++i) codes += static_cast<unsigned char>(jpeg[i]);
    for (std::size_t i = at + 5; i < at + 21; ++i) jpeg[i] = 0;
    jpeg[at + 5] = 2;
    jpeg[at + 20] = static_cast<char>(codes - 2);
    return jpeg;
}

// The first scan component's id (`at` 5) or its table slots (`at` 6) replaced.
std::string withScanByte(std::string jpeg, std::size_t at, int value) {
    const std::size_t scan = jpeg.find("\xFF\xDA");
    if (scan == std::string::npos) return "";
    jpeg[scan + at] = static_cast<char>(value);
    return jpeg;
}

// An overfull Huffman table after the scan, where the library still reads tables
// for the scans of a progressive file.
std::string withLateOverfullTable(const std::string& jpeg) {
    const std::string bad = withOverfullHuffmanTable(jpeg);
    const std::size_t at = bad.find("\xFF\xC4");
    const std::size_t length =
        static_cast<unsigned char>(bad[at + 2]) << 8 | static_cast<unsigned char>(bad[at + 3]);
    return jpeg.substr(0, jpeg.size() - 2) + bad.substr(at, 2 + length) + "\xFF\xD9";
}

bool near(int value, int wanted) { return value >= wanted - 24 && value <= wanted + 24; }

TEST_F(PictureLoaderTest, JpegLoadsAtItsOwnDepthUnderEitherName) {
    const std::string jpeg = jpegBytes();
    ASSERT_FALSE(jpeg.empty());
    for (const char* name : {"red.jpg", "red.JPEG"}) {
        SCOPED_TRACE(name);
        dir.write(name, jpeg);
        EXPECT_EQ(PictureFile(name).width(), 32);
        EXPECT_EQ(PictureFile(name).height(), 16);
        LoadedPicture loaded;
        std::string error;
        ASSERT_TRUE(PictureLoader::load(name, loaded, error)) << error;
        ASSERT_EQ(loaded.bitmap->w, 32);
        ASSERT_EQ(loaded.bitmap->h, 16);
        EXPECT_FALSE(loaded.paletted);
        const int depth = bitmap_color_depth(loaded.bitmap.get());
        const int left = getpixel(loaded.bitmap.get(), 4, 8);
        const int right = getpixel(loaded.bitmap.get(), 28, 8);
        EXPECT_TRUE(near(getr_depth(depth, left), 255) && near(getb_depth(depth, left), 0));
        EXPECT_TRUE(near(getr_depth(depth, right), 0) && near(getb_depth(depth, right), 255));
    }
}

// The frame header's size is checked before the library allocates for it.
TEST_F(PictureLoaderTest, AJpegWhoseHeaderLiesOrIsMissingIsRefused) {
    const std::string jpeg = jpegBytes();
    ASSERT_FALSE(jpeg.empty());
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const std::string start("\xFF\xD8", 2);
    const Case cases[] = {
        {"60000 x 60000", withFrameSize(jpeg, 60000, 60000), "declared size outside 1 to 4096"},
        {"4097 wide", withFrameSize(jpeg, 4097, 16), "declared size outside 1 to 4096"},
        {"no height", withFrameSize(jpeg, 32, 0), "declared size outside 1 to 4096"},
        {"no start marker", "GIF89a", "no JPEG start marker"},
        {"ends in a segment", jpeg.substr(0, 20), "ends before its first scan"},
        {"ends before its scan", jpeg.substr(0, jpeg.find("\xFF\xDA")), "ends before"},
        {"a Huffman table past its segment", withHuffmanCount(jpeg, 200), "Huffman table"},
        {"a Huffman table with more codes than fit", withOverfullHuffmanTable(jpeg),
         "more codes than its lengths hold"},
        {"the same after the scan", withLateOverfullTable(jpeg), "more codes than its lengths"},
        {"a scan of a component the frame has not", withScanByte(jpeg, 5, 9), "component"},
        {"a scan using an undefined table", withScanByte(jpeg, 6, 0x33), "not defined"},
        {"a scan before any frame", start + std::string("\xFF\xDA\x00\x02", 4),
         "without a frame header"},
        {"a segment length below 2", start + std::string("\xFF\xE0\x00\x01", 4), "length below 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("lie.jpg", c.bytes);
        const std::string reason = PictureFile("lie.jpg").reason();
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        LoadedPicture loaded;
        std::string error;
        EXPECT_FALSE(PictureLoader::load("lie.jpg", loaded, error));
        EXPECT_EQ(loaded.bitmap, nullptr);
    }
}

// Bytes the C heap holds now, blocks of any size included.
std::size_t heapInUse() {
#ifdef TAVO_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Every quantisation table marker renamed to one the decoder steps over: it reads
// the Huffman tables, then finds no quantisation table and stops in the headers.
std::string withoutQuantisationTables(std::string jpeg) {
    for (std::size_t at = jpeg.find("\xFF\xDB"); at != std::string::npos;
         at = jpeg.find("\xFF\xDB", at)) {
        jpeg[at + 1] = 0x2D;
    }
    return jpeg;
}

// The library allocates 2 MB per Huffman table and, stopping in the headers,
// left them for the next decode to drop: 8 MB a file here.
TEST_F(PictureLoaderTest, AJpegTheDecoderStopsInTheHeadersLosesNoMemory) {
    const std::string jpeg = jpegBytes();
    ASSERT_FALSE(jpeg.empty());
    const std::string broken = withoutQuantisationTables(jpeg);
    ASSERT_NE(broken, jpeg);
    dir.write("broken.jpg", broken);
    dir.write("good.jpg", jpeg);
    ASSERT_FALSE(PictureFile("broken.jpg").isRefused()) << "the decoder must see it";

    LoadedPicture loaded;
    std::string error;
    ASSERT_FALSE(PictureLoader::load("broken.jpg", loaded, error));  // first use allocates
    const std::size_t before = heapInUse();
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(PictureLoader::load("broken.jpg", loaded, error));
        EXPECT_EQ(loaded.bitmap, nullptr);
    }
    const std::size_t after = heapInUse();
    EXPECT_LT(after, before + (1u << 20)) << "grew by " << after - before << " bytes";

    // The decoder still works with its tables released.
    ASSERT_TRUE(PictureLoader::load("good.jpg", loaded, error)) << error;
    const int depth = bitmap_color_depth(loaded.bitmap.get());
    const int left = getpixel(loaded.bitmap.get(), 4, 8);
    EXPECT_TRUE(near(getr_depth(depth, left), 255) && near(getb_depth(depth, left), 0));
}

}  // namespace
