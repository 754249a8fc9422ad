// The pictures of the sample maps: committed in maps/, drawn by artc from art/maps.txt. A
// committed picture that no longer matches its source would make the maps show stale art.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ArtToolRun.h"
#include "artc/ArtBook.h"
#include "support/Headless.h"

namespace {

using tavotest::BitmapPtr;

// Passed both to the tool and to ArtBook, so that the pictures drawn and the list of names come
// from the same manifest.
constexpr const char* kManifest = "maps.txt";
constexpr int kArtEntries = 144;  // the art range of the palette, as for the game's pictures
// Tile side in pixels, and also the width and height of a villager frame.
constexpr int kCell = 16;
constexpr int kFrames = 12;

// The palette is kept next to the bitmap because equal indexes show equal pictures only under
// equal palettes.
struct LoadedPicture {
    BitmapPtr bitmap;
    PALETTE palette{};
};

// The smart pointer takes over the raw bitmap from load_bitmap; it is empty when loading fails, so
// callers assert on it first.
LoadedPicture load(const std::string& path) {
    LoadedPicture picture;
    picture.bitmap.reset(load_bitmap(path.c_str(), picture.palette));
    return picture;
}

// TAVO_MAPS_DIR must be a string literal, as it is joined to "/" at compile time.
std::string committed(const std::string& name) { return TAVO_MAPS_DIR "/" + name; }

// The pixels of one cell of a picture, row by row, optionally read right to left.
std::vector<int> cell(BITMAP* sheet, int column, bool mirrored = false) {
    std::vector<int> pixels;
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            // Only the top row of cells is read. A mirrored read stays in its cell: column 3
            // starts at pixel 63 and ends at 48.
            pixels.push_back(getpixel(sheet, column * kCell + (mirrored ? kCell - 1 - x : x), y));
        }
    }
    return pixels;
}

// Draws the map pictures once into "drawn" and shares the result and the list of names between the
// tests, which only read them.
class MapArt : public ::testing::Test {
  protected:
    // The scratch folder comes before the tool run, which writes to a relative path.
    static void SetUpTestSuite() {
        tavotest::useHeadlessAllegro();
        scratch = std::make_unique<tavotest::ScratchDir>();
        toolRun = tavotest::runArtTool(TAVO_ART_DIR, "drawn", kManifest);
        names = artc::ArtBook::read(TAVO_ART_DIR, kManifest).fileNames();
    }
    static void TearDownTestSuite() { scratch.reset(); }

    void SetUp() override {
        ASSERT_TRUE(toolRun.exited && toolRun.status == 0) << toolRun.errors;
        // With no names, the loops over them would pass without checking anything.
        ASSERT_FALSE(names.empty());
    }

    static std::vector<std::string> villagerSheets() {
        std::vector<std::string> sheets;
        for (const std::string& name : names) {
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            if (name.rfind("villager_", 0) == 0) sheets.push_back(name);
        }
        return sheets;
    }

    static std::unique_ptr<tavotest::ScratchDir> scratch;
    static tavotest::ArtToolRun toolRun;
    static std::vector<std::string> names;
};

std::unique_ptr<tavotest::ScratchDir> MapArt::scratch;
tavotest::ArtToolRun MapArt::toolRun;
std::vector<std::string> MapArt::names;

// Compares size, pixels and palette, since a change in any of them means the committed file no
// longer matches its source.
TEST_F(MapArt, CommittedPicturesMatchWhatTheSourcesDrawNow) {
    for (const std::string& name : names) {
        LoadedPicture fresh = load("drawn/" + name);
        LoadedPicture kept = load(committed(name));
        ASSERT_TRUE(fresh.bitmap) << name << " was not drawn";
        ASSERT_TRUE(kept.bitmap) << "maps/" << name << " is missing: run scripts/map-art.sh";
        ASSERT_EQ(kept.bitmap->w, fresh.bitmap->w) << name;
        ASSERT_EQ(kept.bitmap->h, fresh.bitmap->h) << name;
        // Differences are counted first, so a changed picture gives one message and not one for
        // each pixel.
        int differing = 0;
        for (int y = 0; y < fresh.bitmap->h; ++y) {
            for (int x = 0; x < fresh.bitmap->w; ++x) {
                differing +=
                    getpixel(kept.bitmap.get(), x, y) != getpixel(fresh.bitmap.get(), x, y);
            }
        }
        EXPECT_EQ(differing, 0) << "maps/" << name
                                << " differs from its source: run scripts/map-art.sh";
        for (int i = 0; i < 256; ++i) {
            const RGB& want = fresh.palette[i];
            const RGB& got = kept.palette[i];
            ASSERT_TRUE(want.r == got.r && want.g == got.g && want.b == got.b)
                << "maps/" << name << " palette entry " << i;
        }
    }
}

// The opposite direction of the test above: it catches a picture that stays in the folder after
// its entry has left the manifest. Files with other extensions are skipped.
TEST_F(MapArt, EveryPictureInTheMapFolderHasASource) {
    std::set<std::string> drawn(names.begin(), names.end());
    for (const auto& entry : std::filesystem::directory_iterator(TAVO_MAPS_DIR)) {
        std::string extension = entry.path().extension().string();
        if (extension != ".bmp" && extension != ".png" && extension != ".pcx") continue;
        EXPECT_TRUE(drawn.count(entry.path().filename().string()))
            << entry.path() << " is not drawn by art/" << kManifest;
    }
}

TEST_F(MapArt, PicturesAreWholeTilesInTheArtRangeWithIndexZeroOnlyAsTransparency) {
    for (const std::string& name : names) {
        LoadedPicture picture = load("drawn/" + name);
        ASSERT_TRUE(picture.bitmap) << name;
        EXPECT_EQ(bitmap_color_depth(picture.bitmap.get()), 8) << name;
        EXPECT_EQ(picture.bitmap->w % kCell, 0) << name;
        EXPECT_EQ(picture.bitmap->h % kCell, 0) << name;
        // The tilesets say trans="000000": index 0 must be the only pure black.
        for (int i = 1; i < kArtEntries; ++i) {
            const RGB& c = picture.palette[i];
            // Only entries the picture uses are checked, so a black entry that no pixel refers to
            // does no harm. The scan stops at the first pixel found.
            bool used = false;
            for (int y = 0; y < picture.bitmap->h && !used; ++y) {
                for (int x = 0; x < picture.bitmap->w && !used; ++x) {
                    used = getpixel(picture.bitmap.get(), x, y) == i;
                }
            }
            if (used) {
                EXPECT_FALSE(c.r == 0 && c.g == 0 && c.b == 0) << name << " entry " << i;
            }
        }
        int outside = 0;
        for (int y = 0; y < picture.bitmap->h; ++y) {
            for (int x = 0; x < picture.bitmap->w; ++x) {
                // The comparison adds 1 for each pixel at entry 144 or above.
                outside += getpixel(picture.bitmap.get(), x, y) >= kArtEntries;
            }
        }
        EXPECT_EQ(outside, 0) << name << " uses entries above the art range";
    }
}

TEST_F(MapArt, VillagerSheetsHaveTheHerosFrameLayout) {
    std::vector<std::string> sheets = villagerSheets();
    // Also guards the loop below, which would pass on an empty list.
    ASSERT_GE(sheets.size(), 3u);
    for (const std::string& name : sheets) {
        LoadedPicture sheet = load("drawn/" + name);
        ASSERT_TRUE(sheet.bitmap) << name;
        ASSERT_EQ(sheet.bitmap->w, kFrames * kCell) << name;
        ASSERT_EQ(sheet.bitmap->h, kCell) << name;
        // Left frames 9 to 11 mirror right frames 3 to 5 one by one, each within its own cell.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(cell(sheet.bitmap.get(), 9 + i), cell(sheet.bitmap.get(), 3 + i, true))
                << name << ": left frame " << 9 + i << " is not right frame " << 3 + i
                << " mirrored";
        }
        // The middle frame of each group of three is the standing one; here it is compared only
        // with the step before it.
        for (int standing : {1, 4, 7, 10}) {
            EXPECT_NE(cell(sheet.bitmap.get(), standing - 1), cell(sheet.bitmap.get(), standing))
                << name << " frame " << standing;
        }
    }
}

// The hero is not in the map manifest's run, so the default manifest is drawn into a folder of its
// own, "game". Frame 7, standing and facing down, represents each figure.
TEST_F(MapArt, VillagersLookDifferentFromEachOtherAndFromTheHero) {
    std::vector<std::string> sheets = villagerSheets();
    tavotest::ArtToolRun heroRun = tavotest::runArtTool(TAVO_ART_DIR, "game");
    ASSERT_TRUE(heroRun.exited && heroRun.status == 0) << heroRun.errors;
    std::vector<std::vector<int>> faces;
    LoadedPicture hero = load("game/npc.pcx");
    ASSERT_TRUE(hero.bitmap);
    faces.push_back(cell(hero.bitmap.get(), 7));
    for (const std::string& name : sheets) {
        LoadedPicture sheet = load("drawn/" + name);
        ASSERT_TRUE(sheet.bitmap) << name;
        std::vector<int> face = cell(sheet.bitmap.get(), 7);
        // The list starts with the hero and grows by one sheet per round, so each pair of figures
        // is compared once.
        for (const std::vector<int>& other : faces) EXPECT_NE(face, other) << name;
        faces.push_back(face);
    }
}

}  // namespace
