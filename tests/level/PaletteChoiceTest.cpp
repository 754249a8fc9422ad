// The palette a level is drawn in, from every picture it shows: a map whose pictures
// share one 8-bit palette keeps it exactly (the sample village), pictures in true
// colour or in different palettes get one built from all their colours (the hero's and
// characters' sheets too), and a `palette` property wins over all of it.
#include <allegro.h>
#include <gtest/gtest.h>
#include <loadpng.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "LevelData.h"
#include "gfx/PictureLoader.h"
#include "level/LevelBuilder.h"
#include "support/Headless.h"
#include "tmx/TmxReader.h"

namespace {

int widen(int sixBits) { return (sixBits << 2) | (sixBits >> 4); }

bool sameColour(const RGB& a, const RGB& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

bool samePalette(const RGB* a, const RGB* b) {
    for (int i = 0; i < PAL_SIZE; ++i)
        if (!sameColour(a[i], b[i])) return false;
    return true;
}

bool paletteHas(const RGB* palette, const RGB& colour) {
    for (int i = 1; i < PAL_SIZE; ++i)
        if (sameColour(palette[i], colour)) return true;
    return false;
}

// How a picture came out in the level against the file it was loaded from.
struct Drawn {
    std::size_t opaque = 0;
    std::size_t opaqueOnZero = 0;  // opaque pixels drawn with the mask entry
    std::size_t hiddenShown = 0;   // transparent pixels drawn with a colour
    double errorSum = 0;           // RGB distance at 8 bits a channel, summed
};

// Compares `drawn` (8-bit, in `palette`) with the w x h rectangle at (x0, y0) of the
// file `source`: alpha 0 (32 bits) or index 0 (8 bits) is transparent there.
void compare(BITMAP* drawn, const RGB* palette, const std::string& source, int x0, int y0,
             Drawn& out) {
    LoadedPicture file;
    std::string why;
    ASSERT_TRUE(PictureLoader::load(source, file, why)) << why;
    BITMAP* from = file.bitmap.get();
    const int depth = bitmap_color_depth(from);
    for (int y = 0; y < drawn->h; ++y) {
        for (int x = 0; x < drawn->w; ++x) {
            const int pixel = getpixel(from, x0 + x, y0 + y);
            const int index = getpixel(drawn, x, y);
            const bool hidden = depth == 8 ? pixel == 0 : depth == 32 && geta32(pixel) == 0;
            if (hidden) {
                out.hiddenShown += index != 0;
                continue;
            }
            int r, g, b;
            if (depth == 8) {
                r = widen(file.palette[pixel].r), g = widen(file.palette[pixel].g),
                b = widen(file.palette[pixel].b);
            } else {
                r = getr_depth(depth, pixel), g = getg_depth(depth, pixel),
                b = getb_depth(depth, pixel);
            }
            ++out.opaque;
            out.opaqueOnZero += index == 0;
            const int dr = widen(palette[index].r) - r, dg = widen(palette[index].g) - g,
                      db = widen(palette[index].b) - b;
            out.errorSum += std::sqrt(dr * dr + dg * dg + db * db);
        }
    }
}

class PaletteChoiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        dir = std::make_unique<tavotest::ScratchDir>();
        leveltest::distinctPalette(sheetPalette);
        leveltest::otherPalette(otherColours);
        for (int i = 0; i < PAL_SIZE; ++i) fallback[i] = RGB{7, 7, 7, 0};
        ASSERT_TRUE(leveltest::saveSheet("tiles.bmp", leveltest::solidTiles(16, 8, 40).get(),
                                         sheetPalette));
        ASSERT_TRUE(leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, 60).get(),
                                         sheetPalette));
    }

    std::unique_ptr<Level> build(tmx::Map map, const std::string& hero = "hero.bmp") {
        const LevelBuilder builder(fallback, HeroSheet{hero, 16, 16});
        error = {};
        return builder.build(std::move(map), error);
    }

    static tmx::Object npc(const std::string& sprite, double x) {
        tmx::Object o = leveltest::point("walker", x, 8);
        o.type = "npc";
        if (!sprite.empty()) o.properties.items.push_back({"sprite", "file", sprite});
        return o;
    }

    std::unique_ptr<tavotest::ScratchDir> dir;
    PALETTE sheetPalette;
    PALETTE otherColours;
    PALETTE fallback;
    tmx::ReadError error;
};

// Painted in code: a 24-bit tileset of two 32x32 tiles in smooth ramps, a 32-bit image
// layer with a transparent border and an image-collection tile in a palette of its
// own: some 3,000 colours together, spread wide. Every picture keeps its colours
// within a mean error of 8 (RGB distance at 8 bits; 6.6 when written; drawn in this
// test's grey fallback palette they would be off by over 150), transparent pixels stay
// transparent and no opaque pixel is drawn with the mask entry.
TEST_F(PaletteChoiceTest, TrueColourMapKeepsItsColoursClosely) {
    BitmapPtr photo(create_bitmap_ex(24, 64, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            putpixel(photo.get(), x, y, makecol24(x * 4, 40 + y * 6, 200 - (x + y)));
    ASSERT_EQ(save_bitmap("photo.bmp", photo.get(), nullptr), 0);
    BitmapPtr layer(create_bitmap_ex(32, 40, 30));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool border = x < 3 || y < 3;
            putpixel(layer.get(), x, y,
                     makeacol32(250 - x * 3, 120 + y * 4, 30 + x * 2, border ? 0 : 255));
        }
    ASSERT_EQ(save_png("layer.png", layer.get(), nullptr), 0);
    BitmapPtr tile = leveltest::bitmapFromRows(std::vector<std::vector<int>>(
        16, std::vector<int>{0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 0, 7, 9}));
    ASSERT_TRUE(leveltest::saveSheet("tile.bmp", tile.get(), otherColours));

    tmx::Map map = leveltest::map(4, 2, 32);
    map.tilesets.push_back(leveltest::tileset("photo.bmp", 32, 2, 2));
    tmx::Tileset collection = leveltest::tileset("", 16, 0, 1, 3);
    collection.imageCollection = true;
    tmx::TileInfo one;
    one.image.source = "tile.bmp";
    collection.tiles.push_back(one);
    map.tilesets.push_back(collection);
    map.layers.push_back(leveltest::tiles("ground", {1, 2, 1, 2, 2, 1, 3, 3}));
    tmx::Layer image;
    image.kind = tmx::Layer::Kind::Image;
    image.name = "sky";
    image.image.image.source = "layer.png";
    map.layers.push_back(image);
    std::unique_ptr<Level> level = build(std::move(map));
    ASSERT_NE(level, nullptr) << error.file << ": " << error.what;
    const RGB* palette = level->palette();

    Drawn drawn;
    const std::vector<std::uint32_t>& ground = level->underLayers().at(0);
    compare(level->graphics().picture(ground[0]), palette, "photo.bmp", 0, 0, drawn);
    compare(level->graphics().picture(ground[1]), palette, "photo.bmp", 32, 0, drawn);
    compare(level->graphics().picture(ground[6]), palette, "tile.bmp", 0, 0, drawn);
    BITMAP* sky = nullptr;
    for (const DrawLayer& planned : level->drawPlan())
        if (planned.kind == DrawLayer::Kind::Image) sky = planned.picture;
    ASSERT_NE(sky, nullptr);
    compare(sky, palette, "layer.png", 0, 0, drawn);
    ASSERT_GT(drawn.opaque, 3000u);
    EXPECT_EQ(drawn.opaqueOnZero, 0u);
    EXPECT_EQ(drawn.hiddenShown, 0u);
    EXPECT_LT(drawn.errorSum / static_cast<double>(drawn.opaque), 8.0);
}

// A tileset and the hero in one palette, a character's sheet in true colour with six
// colours nobody else has: the level's palette holds all of them exactly (they are
// few), so the character keeps its own colours. Without it in the choice, the shared
// palette of the others would be kept and its colours taken to the nearest.
TEST_F(PaletteChoiceTest, CharactersSheetsJoinThePalette) {
    const RGB own[] = {{63, 0, 0, 0}, {0, 63, 0, 0},  {60, 40, 0, 0},
                       {5, 5, 50, 0}, {33, 0, 44, 0}, {63, 63, 63, 0}};
    BitmapPtr sprite(create_bitmap_ex(24, 16 * 6, 16));
    for (int i = 0; i < 6; ++i)
        rectfill(sprite.get(), i * 16, 0, i * 16 + 15, 15,
                 makecol24(widen(own[i].r), widen(own[i].g), widen(own[i].b)));
    ASSERT_EQ(save_bitmap("walker.bmp", sprite.get(), nullptr), 0);
    struct Case {
        const char* what;
        std::string hero;
        std::string sprite;  // the character's own sheet; empty: the hero's
    };
    const Case cases[] = {
        {"a character's own sprite", "hero.bmp", "walker.bmp"},
        {"the hero's sheet (characters without a sprite use it too)", "walker.bmp", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tmx::Map map = leveltest::map(3, 3, 16);
        map.tilesets.push_back(leveltest::tileset("tiles.bmp", 16, 8, 8));
        map.layers.push_back(leveltest::tiles("ground", leveltest::filled(3, 3, 1)));
        map.layers.push_back(leveltest::objects("people", {npc(c.sprite, 8)}));
        std::unique_ptr<Level> level = build(std::move(map), c.hero);
        ASSERT_NE(level, nullptr) << error.file << ": " << error.what;
        for (const RGB& colour : own) EXPECT_TRUE(paletteHas(level->palette(), colour));
        for (int i = 40; i < 48; ++i) EXPECT_TRUE(paletteHas(level->palette(), sheetPalette[i]));
        ASSERT_EQ(level->characters().size(), 1u);
        tavotest::BitmapPtr canvas = tavotest::makeBitmap(16, 16, 0);
        level->characters()[0]->sprites()->drawBottomAligned(canvas.get(), 4, 0, 0, 16);
        const int drawn = getpixel(canvas.get(), 8, 8);
        EXPECT_TRUE(sameColour(level->palette()[drawn], own[4]));
    }
}

// The `palette` property wins over pictures that would have a palette built for them.
TEST_F(PaletteChoiceTest, PalettePropertyWinsOverTrueColour) {
    BitmapPtr photo(create_bitmap_ex(32, 16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            putpixel(photo.get(), x, y, makeacol32(x * 16, y * 16, 9, 255));
    ASSERT_EQ(save_png("photo.png", photo.get(), nullptr), 0);
    ASSERT_TRUE(
        leveltest::saveSheet("colours.bmp", leveltest::solidTiles(16, 1, 5).get(), otherColours));
    tmx::Map map = leveltest::map(2, 2, 16);
    map.properties.items.push_back({"palette", "file", "colours.bmp"});
    map.tilesets.push_back(leveltest::tileset("photo.png", 16, 1, 1));
    map.layers.push_back(leveltest::tiles("ground", leveltest::filled(2, 2, 1)));
    std::unique_ptr<Level> level = build(std::move(map));
    ASSERT_NE(level, nullptr) << error.file << ": " << error.what;
    EXPECT_TRUE(samePalette(level->palette(), otherColours));
}

// The sample village: its sheets and characters all drawn in one palette. The level
// keeps that palette entry for entry, and every tile keeps its sheet's indices.
TEST_F(PaletteChoiceTest, SharedPaletteOfTheSampleVillageIsKept) {
    const std::string maps = TAVO_MAPS_DIR;
    tmx::Map map;
    ASSERT_TRUE(tmx::TmxReader().read(maps + "/village.tmx", map, error)) << error.what;
    std::unique_ptr<Level> level = build(map, maps + "/villager_ada.bmp");
    ASSERT_NE(level, nullptr) << error.file << ": " << error.what;
    LoadedPicture sheet;
    std::string why;
    ASSERT_TRUE(PictureLoader::load(maps + "/village.bmp", sheet, why)) << why;
    ASSERT_TRUE(sheet.paletted);
    EXPECT_TRUE(samePalette(level->palette(), sheet.palette));
    const int columns = sheet.bitmap->w / 16;
    for (std::uint32_t id = 0; id < 16; ++id) {
        const tmx::TileInfo* info = map.tilesets[0].findTile(id);
        if (info && !info->animation.empty()) continue;  // shows another tile first
        std::uint32_t drawable = 0;
        ASSERT_TRUE(
            level->graphics().drawableFor(map, map.tilesets[0].firstGid + id, drawable, why))
            << why;
        BITMAP* tile = level->graphics().picture(drawable);
        const int x0 = static_cast<int>(id) % columns * 16,
                  y0 = static_cast<int>(id) / columns * 16;
        int differing = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                differing += getpixel(tile, x, y) != getpixel(sheet.bitmap.get(), x0 + x, y0 + y);
        EXPECT_EQ(differing, 0) << "tile " << id;
    }
}

}  // namespace
