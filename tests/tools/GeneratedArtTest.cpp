// The pictures the art tool draws from art/, read back the way the game reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ArtToolRun.h"
#include "artc/Palette.h"
#include "artc/PaletteReader.h"
#include "artc/SourceText.h"
#include "support/Headless.h"

namespace {

using tavotest::BitmapPtr;

// The splash fades in only entries 0..143, so art drawn above them would stay black there.
constexpr int kFadedInEntries = 144;
// The palette entry of the figures' outline; every hero frame must contain it.
constexpr int kInk = 6;
// Frames in a hero sheet, side by side in one row.
constexpr int kFrames = 12;

// A picture together with the palette stored in its file, since the tests check both the indexes
// and the colours.
struct LoadedPicture {
    BitmapPtr bitmap;
    PALETTE palette{};
};

// Runs the tool once for the whole suite and lets each test load what it needs from the "run"
// folder. The tests only read the shared state, so their order does not matter.
class GeneratedArt : public ::testing::Test {
  protected:
    // The order counts: the scratch folder must exist before the tool writes to the relative path
    // "run", and Allegro must be set up before any test loads a bitmap.
    static void SetUpTestSuite() {
        tavotest::useHeadlessAllegro();
        scratch = std::make_unique<tavotest::ScratchDir>();
        toolRun = tavotest::runArtTool(TAVO_ART_DIR, "run");
        artc::SourceText source = artc::SourceText::fromFile(TAVO_ART_DIR "/palette.txt");
        paletteSource = std::make_unique<artc::Palette>(artc::PaletteReader(source).read());
    }
    // Drops the scratch folder when the suite ends, not during the destruction of globals at
    // program exit.
    static void TearDownTestSuite() { scratch.reset(); }

    // Repeated before each test, so a failed run shows the tool's own messages and not a string of
    // pictures that do not load.
    void SetUp() override { ASSERT_TRUE(toolRun.exited && toolRun.status == 0) << toolRun.errors; }

    // Callers must assert on the bitmap before they use it, since it is empty when the file does
    // not load.
    static LoadedPicture load(const std::string& name) {
        LoadedPicture picture;
        picture.bitmap = loadBitmap(("run/" + name).c_str(), picture.palette);
        return picture;
    }

    // The pixels of one frame (cell) of a sheet, row by row, optionally read right to left.
    static std::vector<int> frame(BITMAP* sheet, int column, int cellW, int cellH,
                                  bool mirrored = false) {
        std::vector<int> pixels;
        for (int y = 0; y < cellH; ++y) {
            for (int x = 0; x < cellW; ++x) {
                // Mirroring stays inside the cell: for column 3 of 16-pixel cells, x 0 reads pixel
                // 63 and x 15 reads pixel 48.
                int sourceX = column * cellW + (mirrored ? cellW - 1 - x : x);
                pixels.push_back(getpixel(sheet, sourceX, y));
            }
        }
        return pixels;
    }

    // Static because googletest creates a new fixture object for each test, while the tool should
    // run only once.
    static std::unique_ptr<tavotest::ScratchDir> scratch;
    static tavotest::ArtToolRun toolRun;
    static std::unique_ptr<artc::Palette> paletteSource;
};

std::unique_ptr<tavotest::ScratchDir> GeneratedArt::scratch;
tavotest::ArtToolRun GeneratedArt::toolRun;
std::unique_ptr<artc::Palette> GeneratedArt::paletteSource;

struct ExactSize {
    const char* name;
    int width;
    int height;
};

TEST_F(GeneratedArt, PicturesHaveTheSizesTheGameCutsThemInto) {
    // Exact sizes: a hero sheet is 12 frames of 16 pixels, so 192 wide.
    const ExactSize sizes[] = {
        {"colorpal.pcx", 128, 128},
        {"npc.pcx", 16 * kFrames, 16},
        {"npc_tall.pcx", 16 * kFrames, 32},
        {"korvu.bmp", 320, 200},
    };
    for (const ExactSize& size : sizes) {
        LoadedPicture picture = load(size.name);
        ASSERT_TRUE(picture.bitmap) << size.name << " does not load";
        EXPECT_EQ(bitmap_color_depth(picture.bitmap.get()), 8) << size.name;
        EXPECT_EQ(picture.bitmap->w, size.width) << size.name;
        EXPECT_EQ(picture.bitmap->h, size.height) << size.name;
    }
}

TEST_F(GeneratedArt, TileSheetHoldsAtLeastEightByFourWholeTiles) {
    LoadedPicture tiles = load("tilepal.pcx");
    ASSERT_TRUE(tiles.bitmap);
    EXPECT_EQ(bitmap_color_depth(tiles.bitmap.get()), 8);
    // Whole tiles are counted by integer division, so the sheet must be at least 128x64; the
    // remainder checks below rule out partial tiles.
    EXPECT_GE(tiles.bitmap->w / 16, 8);
    EXPECT_GE(tiles.bitmap->h / 16, 4);
    EXPECT_EQ(tiles.bitmap->w % 16, 0) << "a strip at the right edge would never be drawn";
    EXPECT_EQ(tiles.bitmap->h % 16, 0) << "a strip at the bottom would never be drawn";
}

TEST_F(GeneratedArt, TitleFitsOnTheBackdropBelowItsTopMargin) {
    LoadedPicture title = load("pelmora.bmp");
    ASSERT_TRUE(title.bitmap);
    EXPECT_EQ(bitmap_color_depth(title.bitmap.get()), 8);
    EXPECT_LE(title.bitmap->w, 320);
    // The 8 is the top margin, which leaves the title at most 192 of the 200 rows.
    EXPECT_LE(title.bitmap->h + 8, 200);
    // Entry 0 counts as transparent, so the opaque pixels are all those that are not 0.
    int opaque =
        title.bitmap->w * title.bitmap->h -
        tavotest::countPixels(title.bitmap.get(), 0, 0, title.bitmap->w, title.bitmap->h, 0);
    EXPECT_GT(opaque, 0);
    // Looks at the leftmost column only: a title drawn on a filled box would have no entry 0
    // there.
    EXPECT_GT(tavotest::countPixels(title.bitmap.get(), 0, 0, 1, title.bitmap->h, 0), 0)
        << "the title's surroundings should be transparent";
}

TEST_F(GeneratedArt, EveryPixelIsAnEntryThePaletteSourceDefines) {
    struct Rule {
        const char* name;
        int entryLimit;
    };
    // The palette picture shows every entry, the cube above the art range included.
    const Rule rules[] = {
        {"colorpal.pcx", 256},
        {"tilepal.pcx", kFadedInEntries},
        {"npc.pcx", kFadedInEntries},
        {"npc_tall.pcx", kFadedInEntries},
        {"pelmora.bmp", kFadedInEntries},
        {"korvu.bmp", kFadedInEntries},
    };
    for (const Rule& rule : rules) {
        LoadedPicture picture = load(rule.name);
        ASSERT_TRUE(picture.bitmap) << rule.name;
        int faults = 0;
        // Both loops stop at the first fault, so a wrong picture gives one message instead of one
        // for each pixel.
        for (int y = 0; y < picture.bitmap->h && faults == 0; ++y) {
            for (int x = 0; x < picture.bitmap->w && faults == 0; ++x) {
                int index = getpixel(picture.bitmap.get(), x, y);
                // The limit is exclusive: with 144, entries 0 to 143 pass if the palette source
                // also defines them.
                if (!paletteSource->isDefined(index) || index >= rule.entryLimit) {
                    ++faults;
                    ADD_FAILURE() << rule.name << " pixel (" << x << ", " << y << ") is entry "
                                  << index;
                }
            }
        }
    }
}

// An index means the same colour in all pictures only if their palettes agree, so each one is
// compared with that of colorpal.pcx, entry by entry.
TEST_F(GeneratedArt, EveryPictureCarriesTheStartupPalette) {
    LoadedPicture reference = load("colorpal.pcx");
    ASSERT_TRUE(reference.bitmap);
    for (const char* name :
         {"tilepal.pcx", "npc.pcx", "npc_tall.pcx", "pelmora.bmp", "korvu.bmp"}) {
        LoadedPicture picture = load(name);
        ASSERT_TRUE(picture.bitmap) << name;
        for (int i = 0; i < 256; ++i) {
            const RGB& want = reference.palette[i];
            const RGB& got = picture.palette[i];
            ASSERT_TRUE(want.r == got.r && want.g == got.g && want.b == got.b)
                << name << " entry " << i;
        }
    }
}

TEST_F(GeneratedArt, PaletteHoldsTheColoursTheProgramAsksForAtTheirIndices) {
    struct Wanted {
        const char* colour;
        int r, g, b;
        int index;
    };
    // Colours are given in 8 bits and shifted down to the palette's 0..63 range: salmon 255, 100,
    // 100 becomes 63, 25, 25.
    const Wanted wanted[] = {
        {"yellow", 255, 255, 0, 1},   {"white", 255, 255, 255, 2}, {"red", 255, 0, 0, 3},
        {"salmon", 255, 100, 100, 4}, {"green", 0, 255, 0, 5},
    };
    LoadedPicture colours = load("colorpal.pcx");
    ASSERT_TRUE(colours.bitmap);
    for (const Wanted& w : wanted) {
        // makecol in 8-bit picks the best fit in the palette, in 6-bit VGA units.
        int best = bestfit_color(colours.palette, w.r >> 2, w.g >> 2, w.b >> 2);
        // The best fit alone could be a poor match that merely beats the other entries, so the
        // checks below also hold each channel to within one step of the wanted value.
        EXPECT_EQ(best, w.index) << w.colour;
        const RGB& entry = colours.palette[w.index];
        EXPECT_LE(std::abs(entry.r - (w.r >> 2)), 1) << w.colour;
        EXPECT_LE(std::abs(entry.g - (w.g >> 2)), 1) << w.colour;
        EXPECT_LE(std::abs(entry.b - (w.b >> 2)), 1) << w.colour;
    }
}

TEST_F(GeneratedArt, GroundTileHasNoTransparentPixel) {
    // Tile 5 fills the map and is drawn masked over the previous frame: a hole would show it.
    LoadedPicture tiles = load("tilepal.pcx");
    ASSERT_TRUE(tiles.bitmap);
    // Tile 5 lies in the top row, from x 80 to 95.
    EXPECT_EQ(tavotest::countPixels(tiles.bitmap.get(), 5 * 16, 0, 16, 16, 0), 0);
}

TEST_F(GeneratedArt, EveryTileIsOpaque) {
    LoadedPicture tiles = load("tilepal.pcx");
    ASSERT_TRUE(tiles.bitmap);
    int columns = tiles.bitmap->w / 16;
    // Tiles are numbered row by row from the top left: with 8 columns, tile 10 is at x 32, y 16.
    for (int index = 0; index < columns * (tiles.bitmap->h / 16); ++index) {
        int x = (index % columns) * 16;
        int y = (index / columns) * 16;
        EXPECT_EQ(tavotest::countPixels(tiles.bitmap.get(), x, y, 16, 16, 0), 0)
            << "tile " << index;
    }
}

// A hero sheet and its frame height; the frames are 16 wide in both sheets.
struct HeroSheet {
    const char* name;
    int cellH;
};
const HeroSheet kHeroSheets[] = {{"npc.pcx", 16}, {"npc_tall.pcx", 32}};

TEST_F(GeneratedArt, EveryHeroFrameShowsAnOutlinedFigure) {
    for (const HeroSheet& sheet : kHeroSheets) {
        LoadedPicture hero = load(sheet.name);
        ASSERT_TRUE(hero.bitmap) << sheet.name;
        for (int column = 0; column < kFrames; ++column) {
            std::vector<int> pixels = frame(hero.bitmap.get(), column, 16, sheet.cellH);
            long opaque =
                static_cast<long>(pixels.size()) - std::count(pixels.begin(), pixels.end(), 0);
            // At least a quarter of the frame must be drawn: 64 of 256 pixels in the short sheet,
            // 128 of 512 in the tall one.
            EXPECT_GE(opaque, static_cast<long>(pixels.size()) / 4)
                << sheet.name << " frame " << column;
            EXPECT_GT(std::count(pixels.begin(), pixels.end(), kInk), 0)
                << sheet.name << " frame " << column << " has no outline";
        }
    }
}

TEST_F(GeneratedArt, WalkFramesDifferFromTheStandingFrameAndFromEachOther) {
    for (const HeroSheet& sheet : kHeroSheets) {
        LoadedPicture hero = load(sheet.name);
        ASSERT_TRUE(hero.bitmap) << sheet.name;
        // Frames come in threes with the standing one in the middle, so these four and their
        // neighbours cover frames 0 to 11. Comparing all three pairs catches a step that was
        // copied instead of drawn.
        for (int standing : {1, 4, 7, 10}) {
            std::vector<int> before = frame(hero.bitmap.get(), standing - 1, 16, sheet.cellH);
            std::vector<int> stand = frame(hero.bitmap.get(), standing, 16, sheet.cellH);
            std::vector<int> after = frame(hero.bitmap.get(), standing + 1, 16, sheet.cellH);
            EXPECT_NE(before, stand) << sheet.name << " standing frame " << standing;
            EXPECT_NE(after, stand) << sheet.name << " standing frame " << standing;
            EXPECT_NE(before, after) << sheet.name << " standing frame " << standing;
        }
    }
}

TEST_F(GeneratedArt, LeftFramesMirrorTheRightFramesInWalkOrder) {
    for (const HeroSheet& sheet : kHeroSheets) {
        LoadedPicture hero = load(sheet.name);
        ASSERT_TRUE(hero.bitmap) << sheet.name;
        // Frames 3 to 5 face right and 9 to 11 face left. Each is mirrored within its own cell and
        // keeps its place in the three, so flipping the whole strip would fail, because that also
        // reverses the walk order.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(frame(hero.bitmap.get(), 9 + i, 16, sheet.cellH),
                      frame(hero.bitmap.get(), 3 + i, 16, sheet.cellH, true))
                << sheet.name << " frame " << 9 + i;
        }
    }
}

TEST_F(GeneratedArt, FacingUpShowsTheBackNotTheFace) {
    // From behind only the neck and hands show skin; from the front the whole face does.
    auto isSkin = [](int index) {
        // Skin means any of the palette names skin0 to skin7, looked up by name so that the
        // entries can move without changing this test.
        for (int shade = 0; shade < 8; ++shade) {
            if (paletteSource->lookUp("skin" + std::to_string(shade)) == index) return true;
        }
        return false;
    };
    for (const HeroSheet& sheet : kHeroSheets) {
        LoadedPicture hero = load(sheet.name);
        ASSERT_TRUE(hero.bitmap) << sheet.name;
        // Frame 1 stands facing up and frame 7 stands facing down.
        std::vector<int> back = frame(hero.bitmap.get(), 1, 16, sheet.cellH);
        std::vector<int> face = frame(hero.bitmap.get(), 7, 16, sheet.cellH);
        long backSkin = std::count_if(back.begin(), back.end(), isSkin);
        long faceSkin = std::count_if(face.begin(), face.end(), isSkin);
        // The comparison is strict, so the face needs some skin even when the back shows none;
        // with 10 skin pixels on the back it needs at least 21.
        EXPECT_GT(faceSkin, 2 * backSkin) << sheet.name;
    }
}

}  // namespace
