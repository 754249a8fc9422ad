// Tiles cut from their sheets, turned by the flip bits and animated.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LevelData.h"
#include "level/TileGraphics.h"
#include "support/Headless.h"

namespace {

using leveltest::bitmapFromRows;
using leveltest::Rows;
using leveltest::rowsOf;

constexpr std::uint32_t H = tmx::FLIP_HORIZONTAL;
constexpr std::uint32_t V = tmx::FLIP_VERTICAL;
constexpr std::uint32_t D = tmx::FLIP_DIAGONAL;

std::vector<BitmapPtr> oneSheet(BitmapPtr sheet) {
    std::vector<BitmapPtr> sheets;
    sheets.push_back(std::move(sheet));
    return sheets;
}

Rows pictureRows(TileGraphics& graphics, const tmx::Map& map, std::uint32_t gid) {
    std::uint32_t drawable = 0;
    std::string error;
    EXPECT_TRUE(graphics.drawableFor(map, gid, drawable, error)) << error;
    BITMAP* picture = graphics.picture(drawable);
    if (!picture) return {};
    return rowsOf(picture, 0, 0, picture->w, picture->h);
}

class TileGraphicsTest : public ::testing::Test {
  protected:
    void SetUp() override { tavotest::useHeadlessAllegro(); }
};

// Tiled turns a tile by swapping x and y first (the diagonal flip), then
// mirroring left-right and top-bottom: D+H is a quarter turn clockwise, D+V a
// quarter turn anticlockwise, H+V half a turn.
TEST_F(TileGraphicsTest, FlipBitsTurnTheTileInTiledsOrder) {
    tmx::Map map = leveltest::map(1, 1, 3);
    map.tilesets.push_back(leveltest::tileset("", 3, 1, 1));
    TileGraphics graphics(oneSheet(bitmapFromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})));
    struct Case {
        const char* what;
        std::uint32_t flips;
        Rows expected;
    };
    const Case cases[] = {
        {"none", 0, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
        {"horizontal", H, {{3, 2, 1}, {6, 5, 4}, {9, 8, 7}}},
        {"vertical", V, {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}}},
        {"both: half a turn", H | V, {{9, 8, 7}, {6, 5, 4}, {3, 2, 1}}},
        {"diagonal: x and y swapped", D, {{1, 4, 7}, {2, 5, 8}, {3, 6, 9}}},
        {"diagonal + horizontal: clockwise", D | H, {{7, 4, 1}, {8, 5, 2}, {9, 6, 3}}},
        {"diagonal + vertical: anticlockwise", D | V, {{3, 6, 9}, {2, 5, 8}, {1, 4, 7}}},
        {"all three", D | H | V, {{9, 6, 3}, {8, 5, 2}, {7, 4, 1}}},
        {"the hexagonal bit means nothing here",
         tmx::ROTATED_HEX_120,
         {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pictureRows(graphics, map, 1 | c.flips), c.expected);
    }
}

// Tiles sit `margin` pixels in from the sheet's edge with `spacing` pixels
// between them, `columns` to a row.
// A tile that is not square turns as Tiled turns it: the diagonal flip swaps
// its width and height.
TEST_F(TileGraphicsTest, ADiagonalFlipTurnsATileThatIsNotSquare) {
    tmx::Map map = leveltest::map(1, 1, 4);
    tmx::Tileset set = leveltest::tileset("", 3, 1, 1);
    set.tileHeight = 2;
    map.tilesets.push_back(set);
    TileGraphics graphics(oneSheet(bitmapFromRows({{1, 2, 3}, {4, 5, 6}})));
    EXPECT_EQ(pictureRows(graphics, map, 1 | D), (Rows{{1, 4}, {2, 5}, {3, 6}}));
    EXPECT_EQ(pictureRows(graphics, map, 1 | D | H), (Rows{{4, 1}, {5, 2}, {6, 3}}));
}

TEST_F(TileGraphicsTest, TilesAreCutPastTheMarginAndSpacing) {
    constexpr int BORDER = 250;
    BitmapPtr sheet(create_bitmap_ex(8, 15, 11));
    clear_to_color(sheet.get(), BORDER);
    auto colour = [](int tile, int x, int y) { return 10 * (tile + 1) + 3 * y + x; };
    for (int tile = 0; tile < 6; ++tile) {
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                putpixel(sheet.get(), 2 + (tile % 3) * 4 + x, 2 + (tile / 3) * 4 + y,
                         colour(tile, x, y));
            }
        }
    }
    // No `columns`: counted from the picture's width as Tiled counts them,
    // (15 - margin + spacing) / (3 + spacing) = 3.
    for (int columns : {3, 0}) {
        SCOPED_TRACE("columns " + std::to_string(columns));
        tmx::Map map = leveltest::map(1, 1, 3);
        tmx::Tileset set = leveltest::tileset("", 3, columns, 6, 10);
        set.margin = 2;
        set.spacing = 1;
        map.tilesets.push_back(set);
        BitmapPtr copy(create_bitmap_ex(8, sheet->w, sheet->h));
        blit(sheet.get(), copy.get(), 0, 0, 0, 0, sheet->w, sheet->h);
        TileGraphics graphics(oneSheet(std::move(copy)));
        for (int tile = 0; tile < 6; ++tile) {
            SCOPED_TRACE("tile " + std::to_string(tile));
            Rows expected(3, std::vector<int>(3));
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x) expected[y][x] = colour(tile, x, y);
            EXPECT_EQ(pictureRows(graphics, map, 10 + tile), expected);
        }
    }
}

TEST_F(TileGraphicsTest, TileOutsideItsPictureOrWithoutTilesetIsAnError) {
    tmx::Map map = leveltest::map(1, 1, 4);
    map.tilesets.push_back(leveltest::tileset("", 4, 2, 4, 5));
    map.tilesets.back().name = "rocks";
    TileGraphics graphics(oneSheet(leveltest::solidTiles(4, 2, 30)));  // one row only
    struct Case {
        const char* what;
        std::uint32_t gid;
        std::vector<std::string> errorNames;
    };
    const Case cases[] = {
        {"second row of a one-row sheet", 7, {"tile 2", "'rocks'", "outside"}},
        {"past the last column's edge", 5 + 3, {"tile 3", "'rocks'"}},
        {"below the first tileset", 3, {"tile 3", "no tileset"}},
        {"flip bits do not hide the id", 3 | H, {"tile 3", "no tileset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint32_t drawable = 99;
        std::string error;
        EXPECT_FALSE(graphics.drawableFor(map, c.gid, drawable, error));
        for (const std::string& name : c.errorNames)
            EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    // A tileset without a picture has no tiles either.
    tmx::Map bare = leveltest::map(1, 1, 4);
    bare.tilesets.push_back(leveltest::tileset("", 4, 1, 1));
    TileGraphics none(std::vector<BitmapPtr>{});
    std::uint32_t drawable = 0;
    std::string error;
    EXPECT_FALSE(none.drawableFor(bare, 1, drawable, error));
    EXPECT_NE(error.find("outside its picture"), std::string::npos) << error;
}

TEST_F(TileGraphicsTest, EachGidWithItsFlipsIsOneDrawableAndGidZeroIsNothing) {
    tmx::Map map = leveltest::map(1, 1, 2);
    map.tilesets.push_back(leveltest::tileset("", 2, 3, 3));
    TileGraphics graphics(oneSheet(leveltest::solidTiles(2, 3, 40)));
    ASSERT_EQ(graphics.drawableCount(), 1u);
    EXPECT_EQ(graphics.picture(0), nullptr);

    std::uint32_t empty = 7, first = 0, again = 0, flipped = 0, other = 0;
    std::string error;
    ASSERT_TRUE(graphics.drawableFor(map, 0, empty, error));
    ASSERT_TRUE(graphics.drawableFor(map, H | V, empty, error));  // flips of nothing: still nothing
    EXPECT_EQ(empty, 0u);
    ASSERT_TRUE(graphics.drawableFor(map, 2, first, error));
    ASSERT_TRUE(graphics.drawableFor(map, 2, again, error));
    ASSERT_TRUE(graphics.drawableFor(map, 2 | H, flipped, error));
    ASSERT_TRUE(graphics.drawableFor(map, 3, other, error));
    EXPECT_NE(first, 0u);
    EXPECT_EQ(again, first);
    EXPECT_NE(flipped, first);
    EXPECT_NE(other, first);
    EXPECT_EQ(graphics.drawableCount(), 4u);
    EXPECT_EQ(getpixel(graphics.picture(first), 0, 0), 41);
    EXPECT_EQ(getpixel(graphics.picture(other), 1, 1), 42);
}

// Tile 0 plays tiles 1, 2, 3 for 100, 50 and 200 ms, then starts again.
TEST_F(TileGraphicsTest, AnimationsFollowTheMillisecondClockAndKeepTheirFlips) {
    tmx::Map map = leveltest::map(1, 1, 2);
    tmx::Tileset set = leveltest::tileset("", 2, 4, 4);
    tmx::TileInfo animated;
    animated.id = 0;
    animated.animation = {{1, 100}, {2, 50}, {3, 200}};
    set.tiles.push_back(animated);
    map.tilesets.push_back(set);
    // Tile i: rows {20 + 4i, 21 + 4i}, {22 + 4i, 23 + 4i}.
    Rows sheet(2, std::vector<int>(8));
    for (int i = 0; i < 4; ++i)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) sheet[y][2 * i + x] = 20 + 4 * i + 2 * y + x;
    TileGraphics graphics(oneSheet(bitmapFromRows(sheet)));

    std::uint32_t plain = 0, mirrored = 0;
    std::string error;
    ASSERT_TRUE(graphics.drawableFor(map, 1, plain, error)) << error;
    ASSERT_TRUE(graphics.drawableFor(map, 1 | H, mirrored, error)) << error;
    ASSERT_NE(plain, mirrored);
    auto topLeft = [&graphics](std::uint32_t d) { return getpixel(graphics.picture(d), 0, 0); };
    EXPECT_EQ(topLeft(plain), 24);  // before any advance: the first frame

    struct Case {
        std::uint32_t nowMs;
        int tile;
    };
    const Case cases[] = {
        {0, 1},   {99, 1},  {100, 2}, {149, 2},  {150, 3},        {349, 3}, {350, 1},
        {449, 1}, {450, 2}, {820, 2}, {7000, 1}, {7000 + 160, 3}, {3, 1},  // the clock may go back
                                                                           // (a level reloaded):
                                                                           // the frame follows it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.nowMs) + " ms");
        graphics.advance(c.nowMs);
        EXPECT_EQ(rowsOf(graphics.picture(plain), 0, 0, 2, 2),
                  (Rows{{20 + 4 * c.tile, 21 + 4 * c.tile}, {22 + 4 * c.tile, 23 + 4 * c.tile}}));
        EXPECT_EQ(rowsOf(graphics.picture(mirrored), 0, 0, 2, 2),
                  (Rows{{21 + 4 * c.tile, 20 + 4 * c.tile}, {23 + 4 * c.tile, 22 + 4 * c.tile}}));
    }
}

// A sheet of one column: tile i is a 2x2 square of colour 20 + i.
BitmapPtr columnOfTiles(int count) {
    BitmapPtr sheet(create_bitmap_ex(8, 2, 2 * count));
    for (int i = 0; i < count; ++i) rectfill(sheet.get(), 0, 2 * i, 1, 2 * i + 1, 20 + i);
    return sheet;
}

// Frames whose durations add up past 2^32 ms once wrapped the cycle round to a
// small number or to 0, and advance() divided by it. A cycle longer than a day
// is refused; one of exactly a day plays, the clock near 2^32 included.
TEST_F(TileGraphicsTest, AnAnimationLongerThanADayIsRefusedAndNoSumOfFramesWraps) {
    const std::uint32_t DAY = static_cast<std::uint32_t>(tmx::MAX_ANIMATION_MS);
    struct Case {
        const char* what;
        std::vector<std::uint32_t> durations;
        bool plays;
    };
    const Case cases[] = {
        {"exactly a day", {DAY - 1, 1}, true},
        {"a day and a millisecond", {DAY, 1}, false},
        {"one frame longer than a day", {DAY + 1}, false},
        {"a sum that wraps 32 bits to 1 ms", {0xFFFFFFFFu, 2}, false},
        {"a sum that wraps 32 bits to 0", {0x80000000u, 0x80000000u}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tmx::Map map = leveltest::map(1, 1, 2);
        tmx::Tileset set = leveltest::tileset("", 2, 1, 3);
        set.name = "clock";
        tmx::TileInfo animated;
        animated.id = 0;
        for (std::size_t i = 0; i < c.durations.size(); ++i)
            animated.animation.push_back({static_cast<std::uint32_t>(1 + i), c.durations[i]});
        set.tiles.push_back(animated);
        map.tilesets.push_back(set);
        TileGraphics graphics(oneSheet(columnOfTiles(3)));
        std::uint32_t drawable = 0;
        std::string error;
        EXPECT_EQ(graphics.drawableFor(map, 1, drawable, error), c.plays) << error;
        graphics.advance(0xFFFFFFFFu);  // must not divide by a cycle of 0
        if (c.plays) {
            // 2^32 - 1 is 49 days and 61367295 ms: inside the first frame.
            EXPECT_EQ(getpixel(graphics.picture(drawable), 0, 0), 21);
            graphics.advance(DAY - 1);
            EXPECT_EQ(getpixel(graphics.picture(drawable), 0, 0), 22);
        } else {
            EXPECT_NE(error.find("tile 0 of tileset 'clock'"), std::string::npos) << error;
            EXPECT_NE(error.find("longer than a day"), std::string::npos) << error;
        }
    }
}

// A tile's place on the sheet is margin + index * (side + spacing). With a
// wide spacing, a far tile's place passes 2^31 pixels: once it wrapped to a
// place inside the sheet (a wrong tile shown) or before it (a read before the
// picture). A tileset put together by hand with a negative margin or spacing
// is refused the same way.
TEST_F(TileGraphicsTest, ATileWhosePlaceOverflowsOrIsNegativeIsOutsideItsPicture) {
    struct Case {
        const char* what;
        int columns, spacing, margin;
        std::uint32_t localId;
    };
    const Case cases[] = {
        {"row 65536 of 2 + 65534 pixels: 2^32 pixels down", 1, 65534, 0, 65536},
        {"column 65536 of 2 + 65534 pixels: 2^32 pixels across", 70000, 65534, 0, 65536},
        {"row 32768 of 65536 pixels: 2^31 pixels down", 1, 65534, 0, 32768},
        {"the far end of the GIDs", 1, 65536, 65536, 0x0FFFFFFEu},
        {"a negative margin", 1, 0, -2, 0},
        {"a negative spacing", 1, -4, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tmx::Map map = leveltest::map(1, 1, 2);
        tmx::Tileset set = leveltest::tileset("", 2, c.columns, 0x0FFFFFFF);
        set.name = "far";
        set.spacing = c.spacing;
        set.margin = c.margin;
        map.tilesets.push_back(set);
        TileGraphics graphics(oneSheet(columnOfTiles(3)));
        std::uint32_t drawable = 0;
        std::string error;
        EXPECT_FALSE(graphics.drawableFor(map, 1 + c.localId, drawable, error));
        EXPECT_EQ(error, "tile " + std::to_string(c.localId) +
                             " of tileset 'far' lies outside its picture");
    }
}

}  // namespace

namespace {

// Fault: a tile object 10^9 pixels a side had a scaled copy of that size made
// while the level was built (fuzz_tmx ran out of memory). A side past 4096 pixels
// is refused before anything is allocated, and so is a copy that would take the
// map's scaled copies past 64 MB, counting every frame of an animation and the
// copies made before it.
TEST_F(TileGraphicsTest, AScaledTileObjectPastItsBoundsIsRefusedBeforeItIsAllocated) {
    const int SIDE = TileGraphics::MAX_SCALED_SIDE;
    tmx::Map map = leveltest::map(1, 1, 2);
    tmx::Tileset set = leveltest::tileset("", 2, 1, 6);
    tmx::TileInfo threeFrames, twoFrames;
    threeFrames.id = 1;
    threeFrames.animation = {{3, 100}, {4, 100}, {5, 100}};
    twoFrames.id = 2;
    twoFrames.animation = {{3, 100}, {4, 100}};
    set.tiles = {threeFrames, twoFrames};
    map.tilesets.push_back(set);
    TileGraphics graphics(oneSheet(columnOfTiles(6)));
    struct Case {
        const char* what;
        std::uint32_t gid;
        int w, h;
        const char* refusal;  // null: drawn
    };
    const Case cases[] = {
        {"a billion pixels a side", 1, 1000000000, 1000000000, "more than 4096 a side"},
        {"one pixel too wide", 1, SIDE + 1, 2, "more than 4096 a side"},
        {"one pixel too high", 1, 2, SIDE + 1, "more than 4096 a side"},
        {"three frames of 16 MB: 48 MB", 2, SIDE, SIDE, nullptr},
        {"the same again: already made", 2, SIDE, SIDE, nullptr},
        {"two more frames of 16 MB: 80 MB", 3, SIDE, SIDE, "past 64 MB"},
        {"one frame of 16 MB: 64 MB", 1, SIDE, SIDE, nullptr},
        {"then a single pixel more", 1, 1, 1, "past 64 MB"},
        {"the plain size costs nothing", 1, 2, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint32_t drawable = 0;
        std::string error;
        const bool drawn = graphics.scaledDrawableFor(map, c.gid, c.w, c.h, drawable, error);
        if (!c.refusal) {
            ASSERT_TRUE(drawn) << error;
            EXPECT_EQ(graphics.picture(drawable)->w, c.w);
            EXPECT_EQ(graphics.picture(drawable)->h, c.h);
        } else {
            EXPECT_FALSE(drawn);
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        }
    }
}

}  // namespace
