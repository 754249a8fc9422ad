// Pictures of any depth redrawn in one target palette: exact colours keep their
// entry, others go to the nearest, opaque pixels never become the mask colour 0,
// and transparency comes from `trans`, else index 0 or alpha 0.
#include <gtest/gtest.h>

#include <string>

#include "Pictures.h"
#include "gfx/PaletteMapper.h"
#include "support/Headless.h"

namespace {

using gfxtest::Rows;

// Entries of the target palette (6 bits a channel, as the library holds them).
constexpr int BLACK_MASK = 0;  // black, but the mask colour
constexpr int WHITE = 1;
constexpr int RED = 2;
constexpr int GREEN = 3;
constexpr int BLUE = 4;
constexpr int GREY = 5;   // (32, 32, 32): 130 a channel at 8 bits
constexpr int BLACK = 6;  // the same black as entry 0
constexpr int RED_AGAIN = 7;
constexpr int FILLER = 8;  // every entry from here on is the same purple

void setTarget(PALETTE pal) {
    for (int i = 0; i < PAL_SIZE; ++i) pal[i] = RGB{50, 10, 40, 0};
    pal[BLACK_MASK] = RGB{0, 0, 0, 0};
    pal[WHITE] = RGB{63, 63, 63, 0};
    pal[RED] = RGB{63, 0, 0, 0};
    pal[GREEN] = RGB{0, 63, 0, 0};
    pal[BLUE] = RGB{0, 0, 63, 0};
    pal[GREY] = RGB{32, 32, 32, 0};
    pal[BLACK] = RGB{0, 0, 0, 0};
    pal[RED_AGAIN] = RGB{63, 0, 0, 0};
}

class PaletteMapperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        setTarget(target);
    }

    Rows mapped(BITMAP* source, const PALETTE sourcePalette, std::optional<std::uint32_t> trans) {
        BitmapPtr out = PaletteMapper(target).map(source, sourcePalette, trans);
        EXPECT_NE(out, nullptr);
        if (!out) return {};
        EXPECT_EQ(bitmap_color_depth(out.get()), 8);
        EXPECT_EQ(out->w, source->w);
        EXPECT_EQ(out->h, source->h);
        return gfxtest::readRows(out.get(), 0, 0, out->w, out->h);
    }

    PALETTE target;
};

// Drawn in the target palette already: nothing changes, not even where two
// entries hold the same colour.
TEST_F(PaletteMapperTest, PictureInTheTargetPaletteKeepsEveryIndex) {
    const Rows rows = {{0, WHITE, RED, RED_AGAIN}, {BLACK, GREY, 200, BLUE}};
    tavotest::BitmapPtr source = gfxtest::bitmapFromRows(rows);
    EXPECT_EQ(mapped(source.get(), target, std::nullopt), rows);
}

// The library's loaders fill only an entry's colours; what its filler byte holds
// must not matter.
TEST_F(PaletteMapperTest, TheSamePaletteWithOtherFillerBytesKeepsEveryIndex) {
    PALETTE loaded;
    for (int i = 0; i < PAL_SIZE; ++i) {
        loaded[i] = target[i];
        loaded[i].filler = static_cast<unsigned char>(i | 1);
    }
    const Rows rows = {{0, WHITE, RED, RED_AGAIN}, {BLACK, GREY, 200, BLUE}};
    tavotest::BitmapPtr source = gfxtest::bitmapFromRows(rows);
    EXPECT_EQ(mapped(source.get(), loaded, std::nullopt), rows);
}

// Source entries: 0 grey-ish (the mask), 1 pure red, 2 almost red, 3 black,
// 4 almost grey, 5 pure green, 6 a colour the target lacks, nearest to blue.
TEST_F(PaletteMapperTest, PalettedPictureFindsExactThenNearestEntries) {
    PALETTE source;
    for (int i = 0; i < PAL_SIZE; ++i) source[i] = RGB{1, 2, 3, 0};
    source[0] = RGB{10, 10, 10, 0};
    source[1] = RGB{63, 0, 0, 0};
    source[2] = RGB{60, 2, 1, 0};
    source[3] = RGB{0, 0, 0, 0};
    source[4] = RGB{31, 33, 30, 0};
    source[5] = RGB{0, 63, 0, 0};
    source[6] = RGB{10, 5, 50, 0};
    tavotest::BitmapPtr picture = gfxtest::bitmapFromRows({{0, 1, 2, 3}, {4, 5, 6, 0}});
    struct Case {
        const char* what;
        std::optional<std::uint32_t> trans;
        Rows expected;
    };
    const Case cases[] = {
        {"index 0 is transparent", std::nullopt, {{0, RED, RED, BLACK}, {GREY, GREEN, BLUE, 0}}},
        // With a trans colour, index 0 is a colour like any other: dark grey
        // (40, 40, 40) is nearest to black, which opaque pixels find at entry 6.
        {"trans red", 0xFF0000u, {{BLACK, 0, RED, BLACK}, {GREY, GREEN, BLUE, BLACK}}},
        {"trans is matched at 8 bits a channel",
         0xF30804u,
         {{BLACK, RED, 0, BLACK}, {GREY, GREEN, BLUE, BLACK}}},
        {"a trans colour the picture lacks",
         0x123456u,
         {{BLACK, RED, RED, BLACK}, {GREY, GREEN, BLUE, BLACK}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mapped(picture.get(), source, c.trans), c.expected);
    }
}

// Alpha 0 is transparent only when no trans colour is given; partial alpha is
// opaque; 24-bit pictures have no alpha at all.
TEST_F(PaletteMapperTest, TrueColourPicturesUseAlphaOrTheTransColour) {
    BitmapPtr rgba(create_bitmap_ex(32, 4, 2));
    putpixel(rgba.get(), 0, 0, makeacol32(255, 0, 0, 255));
    putpixel(rgba.get(), 1, 0, makeacol32(255, 255, 255, 0));
    putpixel(rgba.get(), 2, 0, makeacol32(0, 255, 0, 128));
    putpixel(rgba.get(), 3, 0, makeacol32(0, 0, 0, 255));
    putpixel(rgba.get(), 0, 1, makeacol32(130, 130, 130, 255));
    putpixel(rgba.get(), 1, 1, makeacol32(0, 0, 0, 0));
    putpixel(rgba.get(), 2, 1, makeacol32(20, 10, 240, 1));
    putpixel(rgba.get(), 3, 1, makeacol32(250, 5, 5, 255));
    BitmapPtr rgb(create_bitmap_ex(24, 4, 1));
    putpixel(rgb.get(), 0, 0, makecol24(0, 0, 0));
    putpixel(rgb.get(), 1, 0, makecol24(0, 255, 0));
    putpixel(rgb.get(), 2, 0, makecol24(255, 255, 255));
    putpixel(rgb.get(), 3, 0, makecol24(128, 128, 128));
    struct Case {
        const char* what;
        BITMAP* source;
        std::optional<std::uint32_t> trans;
        Rows expected;
    };
    const Case cases[] = {
        {"32 bits, alpha 0 transparent",
         rgba.get(),
         std::nullopt,
         {{RED, 0, GREEN, BLACK}, {GREY, 0, BLUE, RED}}},
        {"32 bits with trans green: alpha ignored",
         rgba.get(),
         0x00FF00u,
         {{RED, WHITE, 0, BLACK}, {GREY, BLACK, BLUE, RED}}},
        {"24 bits: all opaque, black is not the mask",
         rgb.get(),
         std::nullopt,
         {{BLACK, GREEN, WHITE, GREY}}},
        {"24 bits with trans black", rgb.get(), 0x000000u, {{0, GREEN, WHITE, GREY}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mapped(c.source, nullptr, c.trans), c.expected);
    }
}

TEST_F(PaletteMapperTest, NearestNeverAnswersTheMaskEntry) {
    const PaletteMapper mapper(target);
    struct Case {
        int r, g, b;
        int entry;
    };
    const Case cases[] = {
        {0, 0, 0, BLACK},      {255, 255, 255, WHITE}, {255, 0, 0, RED},       {0, 0, 255, BLUE},
        {130, 130, 130, GREY}, {120, 140, 125, GREY},  {200, 40, 160, FILLER}, {10, 0, 0, BLACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        EXPECT_EQ(mapper.nearest(c.r, c.g, c.b), c.entry);
    }
    PALETTE allBlack = {};
    EXPECT_EQ(PaletteMapper(allBlack).nearest(0, 0, 0), 1);
}

TEST_F(PaletteMapperTest, NoSourceGivesNoPicture) {
    EXPECT_EQ(PaletteMapper(target).map(nullptr, target, std::nullopt), nullptr);
}

}  // namespace
