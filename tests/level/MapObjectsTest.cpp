// What a map's objects become in a level: which of tavo's objects that lack what
// tavo needs are left out with a warning and which faults still refuse the map,
// tile objects on the cells their pictures show in, and a character placed as a
// tile object showing its tile.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LevelData.h"
#include "actors/Character.h"
#include "level/LevelBuilder.h"
#include "support/Headless.h"

namespace {

using leveltest::filled;
using leveltest::tiles;

constexpr int GROUND = 40;  // tile i of tiles.bmp is GROUND + i, its top-left pixel CORNER
constexpr int CORNER = 30;
constexpr int HERO = 60;  // frame c of hero.bmp is HERO + c

// Each object starts on cell (3, 3), which build() leaves open, so a case in the tables below
// differs from its neighbours only by its name, type and properties unless it moves the object
// itself.
tmx::Object object(int id, const std::string& name, const std::string& type,
                   std::vector<std::pair<std::string, std::string>> properties = {}) {
    tmx::Object o;
    o.id = id;
    o.name = name;
    o.type = type;
    o.x = 3 * 16;  // a 16x16 rectangle over cell (3, 3)
    o.y = 3 * 16;
    o.width = o.height = 16;
    // Each property is declared as a string, whatever it holds, so a number such as pace_ms
    // reaches the builder as text.
    for (auto& [key, value] : properties) o.properties.items.push_back({key, "string", value});
    return o;
}

// A tile object showing GID `gid` with its bottom-left corner on pixel (x, y).
tmx::Object tileObject(int id, const std::string& name, const std::string& type, std::uint32_t gid,
                       double x, double y, double size = 16) {
    // Takes the id, name and type from object() and overwrites its rectangle. Here y is the bottom
    // edge: y = 48 with size 16 covers pixel rows 32 to 47, which is cell row 2.
    tmx::Object o = object(id, name, type);
    o.gid = gid;
    o.x = x;
    o.y = y;
    o.width = o.height = size;
    return o;
}

// SetUp writes both sheets, build() makes a level from them, and the tests look at that level or,
// when it is null, at `error`.
class MapObjectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        dir = std::make_unique<tavotest::ScratchDir>();
        // Has to be filled before the sheets are saved, since both saves and later the
        // LevelBuilder take this palette.
        leveltest::distinctPalette(palette);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its sheets. The temporary bitmap lives until the call returns, which keeps the pointer
        // from get() valid.
        ASSERT_TRUE(leveltest::saveSheet(
            "tiles.bmp", leveltest::solidTiles(16, 8, GROUND, CORNER).get(), palette));
        ASSERT_TRUE(
            leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, HERO).get(), palette));
    }

    // An 8x8 map of 16-pixel cells, tiles.bmp its tileset (GID 2 blocked), cell
    // (5, 5) closed, and `list` in its one object layer.
    std::unique_ptr<Level> build(std::vector<tmx::Object> list) {
        tmx::Map map = leveltest::map(8, 8, 16);
        map.tilesets.push_back(leveltest::tileset("tiles.bmp", 16, 8, 8));
        // Tiles are listed by their id within the tileset, one less than the GID here: id 1 is GID
        // 2.
        map.tilesets[0].tiles = {leveltest::tileWith(1, {"blocked"})};
        std::vector<std::uint32_t> ground = filled(8, 8, 1);
        // Cells are stored row by row, so (5, 5) is index 5 * 8 + 5 = 45.
        ground[5 * 8 + 5] = 2;
        map.layers.push_back(tiles("ground", ground));
        map.layers.push_back(leveltest::objects("things", std::move(list)));
        const LevelBuilder builder(palette, HeroSheet{"hero.bmp", 16, 16});
        // Cleared for each build, because one test builds many levels in a loop and a message left
        // from a refused map must not show up in the next case.
        error = {};
        return builder.build(map, error);
    }

    std::unique_ptr<tavotest::ScratchDir> dir;
    PALETTE palette;
    tmx::ReadError error;
};

// Ends each text with a newline, so no warnings give "" and one gives its text plus "\n".
// Comparing the whole string catches a missing, an extra and a changed warning at once.
std::string joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts) all += t + "\n";
    return all;
}

// Left out with a warning: what another game's map may well hold. Refused: a
// value tavo would use and cannot.
TEST_F(MapObjectsTest, WhatTavoCannotUseIsLeftOutWithAWarningWhatItCannotFollowRefuses) {
    // `doors` and `characters` are compared only when `refusal` is empty; a refused map has no
    // level to count in.
    struct Case {
        const char* what;
        tmx::Object object;
        std::string warning;  // empty: none
        std::string refusal;  // empty: the map plays
        std::size_t doors, characters;
    };
    const std::string warpLacks =
        "a warp needs the properties 'map' and 'spawn'; this one is left out";
    const Case cases[] = {
        {"a warp without map (another game's)", object(7, "cave", "warp", {{"spawn", "x"}}),
         "test.tmx: object 7 'cave': " + warpLacks, "", 0, 0},
        {"a warp without spawn", object(7, "cave", "warp", {{"map", "cave.tmx"}}),
         "test.tmx: object 7 'cave': " + warpLacks, "", 0, 0},
        {"a warp with an empty map", object(7, "cave", "warp", {{"map", ""}, {"spawn", "x"}}),
         "test.tmx: object 7 'cave': " + warpLacks, "", 0, 0},
        {"an unnamed warp with nothing", object(9, "", "warp"), "test.tmx: object 9: " + warpLacks,
         "", 0, 0},
        {"a whole warp (its map is read when it is taken)",
         object(7, "cave", "warp", {{"map", "missing.tmx"}, {"spawn", "x"}}), "", "", 1, 0},
        {"a sign without text", object(4, "post", "sign"),
         "test.tmx: object 4 'post': a sign needs the property 'text'; this one is left out", "", 0,
         0},
        {"a sign with an empty text", object(4, "post", "sign", {{"text", ""}}),
         "test.tmx: object 4 'post': a sign needs the property 'text'; this one is left out", "", 0,
         0},
        {"a sign with text", object(4, "post", "sign", {{"text", "Hi."}}), "", "", 0, 0},
        {"a character with no properties stands in the hero's sheet", object(5, "bo", "npc"), "",
         "", 0, 1},
        {"a character with properties of another game's", object(5, "bo", "npc", {{"hp", "9"}}), "",
         "", 0, 1},
        {"a hero start on a closed cell",
         [] {
             // Built in a lambda called on the spot, as the table needs an expression. Pixel 5 *
             // 16 = 80 both ways is the corner of cell (5, 5), the one build() closes.
             tmx::Object o = object(2, "hero", "");
             o.x = o.y = 5 * 16;
             return o;
         }(),
         "test.tmx: object 2 'hero': the hero's start stands on a closed cell or off the map "
         "(5,5); the hero starts elsewhere",
         "", 0, 0},
        {"a character facing a way tavo does not know",
         object(5, "bo", "npc", {{"facing", "north"}}), "",
         "character 'bo' (object 5): 'facing' must be up, down, left or right, not 'north'", 0, 0},
        {"a character with a bad number",
         object(5, "bo", "npc", {{"move", "wander"}, {"pace_ms", "fast"}}), "",
         "character 'bo' (object 5): 'pace_ms' must be a whole number from 1 to 3600000, not "
         "'fast'",
         0, 0},
        {"a character patrolling no path",
         object(5, "bo", "npc", {{"move", "patrol"}, {"path", "p"}}), "",
         "character 'bo' (object 5): 'path' names no polyline object called 'p'", 0, 0},
        {"a character whose sheet cannot be read",
         object(5, "bo", "npc", {{"sprite", "nobody.bmp"}}), "", "sprite of character 'bo'", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Level> level = build({c.object});
        if (!c.refusal.empty()) {
            EXPECT_EQ(level, nullptr);
            // Looks for the text anywhere in the message, so a case may give just the telling
            // part, as the unreadable sheet does.
            EXPECT_NE(error.what.find(c.refusal), std::string::npos) << error.what;
            // The level is null here, and the checks below would dereference it.
            continue;
        }
        ASSERT_NE(level, nullptr) << error.message();
        EXPECT_EQ(joined(level->warnings()), c.warning.empty() ? "" : c.warning + "\n");
        EXPECT_EQ(level->warningsLeftOut(), 0u);
        EXPECT_EQ(level->doors().all().size(), c.doors);
        EXPECT_EQ(level->characters().size(), c.characters);
    }
}

TEST_F(MapObjectsTest, WarningsAreKeptUpToALimitAndTheRestCounted) {
    std::vector<tmx::Object> list;
    // 130 faulty warps against a limit of 100: 100 warnings are kept and 130 - 100 = 30 are only
    // counted.
    for (int id = 1; id <= 130; ++id) list.push_back(object(id, "", "warp"));
    // A whole warp placed after the limit has been passed must still become a door.
    list.push_back(object(200, "ok", "warp", {{"map", "b.tmx"}, {"spawn", "s"}}));
    std::unique_ptr<Level> level = build(list);
    ASSERT_NE(level, nullptr) << error.message();
    ASSERT_EQ(level->warnings().size(), LevelWarnings::MAX_KEPT);
    EXPECT_EQ(level->warningsLeftOut(), 30u);
    // rfind with position 0 tests for a prefix. The colon after the number keeps "object 1: " from
    // matching object 10 or 100. Together the two checks show that the earliest warnings are the
    // ones kept, in order.
    EXPECT_EQ(level->warnings().front().rfind("test.tmx: object 1: ", 0), 0u);
    EXPECT_EQ(level->warnings().back().rfind("test.tmx: object 100: ", 0), 0u);
    EXPECT_EQ(level->doors().all().size(), 1u);
}

// Tiled anchors a tile object by its bottom-left corner: a door, a sign, the
// hero and a character placed as tile objects stand where their pictures show.
TEST_F(MapObjectsTest, TileObjectsStandOnTheCellsTheirPicturesShowIn) {
    // With its bottom-left on (16, 32) and a size of 32, it covers x 16 to 47 and y 0 to 31, hence
    // the area {1, 0, 2, 2} below.
    tmx::Object door = tileObject(2, "door", "warp", 1, 16, 32, 32);  // cells (1,0) to (2,1)
    door.properties.items = {{"map", "string", "b.tmx"}, {"spawn", "string", "s"}};
    tmx::Object sign = tileObject(3, "post", "sign", 1, 64, 48);  // cell (4, 2)
    sign.properties.items = {{"text", "string", "North."}};
    // The hero's picture covers y 96 to 111, so row 6. The character has size 0 and its y of 112
    // lies on the edge between rows 6 and 7; dividing by 16 alone would give row 7.
    std::unique_ptr<Level> level = build({door, sign, tileObject(4, "hero", "", 1, 96, 112),
                                          tileObject(5, "bo", "npc", 1, 0, 112, 0)});
    ASSERT_NE(level, nullptr) << error.message();
    ASSERT_EQ(level->doors().all().size(), 1u);
    const Rect area = level->doors().all()[0].area;
    EXPECT_EQ((std::vector<int>{area.x, area.y, area.w, area.h}), (std::vector<int>{1, 0, 2, 2}));
    EXPECT_NE(level->signs().at(4, 2), nullptr);
    // Row 3 is where y = 48 would put the sign if it were taken as the top edge.
    EXPECT_EQ(level->signs().at(4, 3), nullptr);
    EXPECT_EQ(level->heroStart(), (Point{6, 6}));
    ASSERT_EQ(level->characters().size(), 1u);
    EXPECT_EQ(level->characters()[0]->getPosition(), (Point{0, 6}))
        << "a tile object without a size stands on the row above its corner";
}

// The colours of frame `frame` of a character's sheet: its top-left and top-right pixels.
std::pair<int, int> frameCorners(SpriteSet* sheet, int frame) {
    // An 8-bit bitmap of exactly one cell, so getpixel returns palette indices that compare
    // directly with the constants above. It is cleared to 0, a colour no expectation uses, so a
    // corner left undrawn fails the comparison.
    BITMAP* out = create_bitmap_ex(8, sheet->cellWidth(), sheet->cellHeight());
    clear_to_color(out, 0);
    sheet->drawBottomAligned(out, frame, 0, 0, sheet->cellHeight());
    // The colours are read out before the bitmap is destroyed, which has to be done by hand here.
    const std::pair<int, int> corners = {getpixel(out, 0, 0), getpixel(out, out->w - 1, 0)};
    destroy_bitmap(out);
    return corners;
}

TEST_F(MapObjectsTest, ACharacterPlacedAsATileObjectShowsItsTileUnlessItNamesASprite) {
    // GID 4 is tile 3, which would show 30 and 43 in its corners, so seeing the hero's colours
    // proves that the sprite property wins over the tile.
    tmx::Object named = tileObject(3, "cy", "npc", 4, 32, 112);
    named.properties.items = {{"sprite", "file", "hero.bmp"}};
    std::unique_ptr<Level> level =
        build({tileObject(1, "ada", "npc", 3, 16, 16),
               tileObject(2, "bo", "npc", 3 | tmx::FLIP_HORIZONTAL, 48, 16), named,
               object(4, "di", "npc"), tileObject(5, "ed", "npc", 3, 80, 16)});
    ASSERT_NE(level, nullptr) << error.message();
    ASSERT_EQ(level->characters().size(), 5u);
    struct Expect {
        const char* who;
        int left, right;  // the top corners of every frame
    };
    // In the order of the objects passed to build(), since the loop matches characters to rows by
    // index. GID 3 is tile 2, colour 42 with 30 on its top-left; flipping it horizontally swaps
    // the two corners.
    const Expect expected[] = {
        {"ada: tile 2", CORNER, GROUND + 2},
        {"bo: tile 2 flipped", GROUND + 2, CORNER},
        {"cy: its own sprite", HERO, HERO},  // frame 0's colour; checked per frame below
        {"di: not a tile object: the hero's sheet", HERO, HERO},
        {"ed: the same tile shares ada's sheet", CORNER, GROUND + 2},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].who);
        SpriteSet* sheet = level->characters()[i]->sprites();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->cellWidth(), 16);
        // A character made from a tile must show the same picture in all 12 frames, while the
        // frames of hero.bmp run from 60 to 71.
        for (int frame = 0; frame < 12; ++frame) {
            // Rows 2 and 3, cy and di, hold only the colour of frame 0, so their expected value is
            // worked out for each frame instead.
            const bool fromHero = i == 2 || i == 3;
            const std::pair<int, int> want =
                fromHero ? std::pair<int, int>{HERO + frame, HERO + frame}
                         : std::pair<int, int>{expected[i].left, expected[i].right};
            EXPECT_EQ(frameCorners(sheet, frame), want) << "frame " << frame;
        }
    }
    // Compares pointers: the same GID must give one shared sheet, while the flipped GID needs a
    // sheet of its own because its pixels differ.
    EXPECT_EQ(level->characters()[0]->sprites(), level->characters()[4]->sprites());
    EXPECT_NE(level->characters()[0]->sprites(), level->characters()[1]->sprites());
}

}  // namespace
