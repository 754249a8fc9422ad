// Reading a character from its map object: every property, its default, and each
// value the map may not have, refused with the object's name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/ActorLevel.h"
#include "level/CharacterReader.h"
#include "level/LevelLoader.h"
#include "level/LevelObjects.h"
#include "support/Headless.h"

namespace {

using actortest::npc;
using actortest::Props;

// Checks CharacterReader first by itself, on npc objects made in memory, and then through
// LevelLoader on map files written to disk. The direct tests share this map, whose single object
// is the polyline `round`, and wrap it in LevelObjects so that a patrol's `path` can be looked up
// by name. A successful read fills a CharacterSetup, which is compared field by field; a refusal
// leaves its reason in `why`, or in the loader's ReadError when a whole map is loaded.
tmx::Map mapWithPath() {
    tmx::Map m = leveltest::map(20, 20, 16);
    // The folder of this path is the base for relative sprites: maps/town/ joined with
    // ../people/ada.bmp gives maps/people/ada.bmp.
    m.path = "maps/town/main.tmx";
    // Points relative to (32, 48): cells (2, 3), (7, 3), (7, 1).
    m.layers.push_back(leveltest::objects(
        "paths", {actortest::polyline("round", {32, 48}, {{0, 0}, {80, 0}, {80, -32}})}));
    return m;
}

// Each row gives only the properties it is about, and all the fields are compared, so a property
// that disturbed some other field would fail its row too.
TEST(CharacterReaderTest, ReadsEachPropertyAndFillsTheRestWithDefaults) {
    struct Case {
        const char* what;
        Props props;
        CharacterSetup expected;
    };
    // Only the name and cell are set here. The other fields keep CharacterSetup's own initial
    // values, so the reader is held to those values and not to copies of them in this test.
    CharacterSetup defaults;
    defaults.name = "ada";
    defaults.cell = {4, 5};
    // Applies one change to a copy of `defaults`, so a row states just the fields that differ and
    // no row affects the next.
    auto with = [&](auto change) {
        CharacterSetup s = defaults;
        change(s);
        return s;
    };
    // The patrol row expects cells, not pixels: the polyline's last point is (32 + 80, 48 - 32) =
    // (112, 16), which divided by 16-pixel cells is (7, 1).
    const std::vector<Case> cases = {
        {"nothing given", {}, defaults},
        {"text", {{"text", "Hello there."}}, with([](auto& s) { s.text = "Hello there."; })},
        {"sprite relative to the map's folder",
         {{"sprite", "../people/ada.bmp"}},
         with([](auto& s) { s.sprite = "maps/people/ada.bmp"; })},
        {"frame size", {{"frame_width", "24"}, {"frame_height", "32"}}, with([](auto& s) {
             s.frameWidth = 24;
             s.frameHeight = 32;
         })},
        {"facing up", {{"facing", "up"}}, with([](auto& s) { s.facing = DIR_UP; })},
        {"facing left", {{"facing", "left"}}, with([](auto& s) { s.facing = DIR_LEFT; })},
        {"facing right", {{"facing", "right"}}, with([](auto& s) { s.facing = DIR_RIGHT; })},
        {"stand", {{"move", "stand"}}, defaults},
        {"wander with its defaults", {{"move", "wander"}}, with([](auto& s) {
             s.move = Movement::Wander;
         })},
        {"wander with pace and radius",
         {{"move", "wander"}, {"pace_ms", "700"}, {"radius", "0"}},
         with([](auto& s) {
             s.move = Movement::Wander;
             s.paceMs = 700;
             s.radius = 0;
         })},
        {"patrol along a polyline", {{"move", "patrol"}, {"path", "round"}}, with([](auto& s) {
             s.move = Movement::Patrol;
             s.path = {{2, 3}, {7, 3}, {7, 1}};
         })},
    };
    const tmx::Map map = mapWithPath();
    const LevelObjects objects(map);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new setup for each row, so a value read for an earlier row cannot hide a field the
        // reader failed to fill.
        CharacterSetup got;
        std::string why;
        ASSERT_TRUE(CharacterReader::read(objects, npc("ada", {4, 5}, c.props), got, why)) << why;
        EXPECT_EQ(got.name, c.expected.name);
        EXPECT_EQ(got.cell, c.expected.cell);
        EXPECT_EQ(got.sprite, c.expected.sprite);
        EXPECT_EQ(got.frameWidth, c.expected.frameWidth);
        EXPECT_EQ(got.frameHeight, c.expected.frameHeight);
        // Compared as numbers so that a mismatch prints readable values.
        EXPECT_EQ(static_cast<int>(got.move), static_cast<int>(c.expected.move));
        EXPECT_EQ(got.paceMs, c.expected.paceMs);
        EXPECT_EQ(got.radius, c.expected.radius);
        // The sizes must agree before the loop below indexes both paths; with a shorter expected
        // path it would read past the end.
        ASSERT_EQ(got.path.size(), c.expected.path.size());
        for (std::size_t i = 0; i < got.path.size(); ++i)
            EXPECT_EQ(got.path[i], c.expected.path[i]);
        EXPECT_EQ(got.facing, c.expected.facing);
        EXPECT_EQ(got.text, c.expected.text);
    }
}

// The value already starts with the map's folder and has to come back unchanged. Joined to that
// folder a second time it would become maps/town/maps/town/bo.bmp.
TEST(CharacterReaderTest, AFileSpriteIsTakenAsTheReaderResolvedIt) {
    tmx::Object o = npc("bo", {1, 1});
    o.properties.items.push_back({"sprite", "file", "maps/town/bo.bmp"});
    CharacterSetup got;
    std::string why;
    const tmx::Map map = mapWithPath();
    ASSERT_TRUE(CharacterReader::read(LevelObjects(map), o, got, why)) << why;
    EXPECT_EQ(got.sprite, "maps/town/bo.bmp");
}

TEST(CharacterReaderTest, RefusesValuesItDoesNotKnowNamingTheObject) {
    struct Case {
        Props props;
        const char* expected;  // part of the reason
    };
    // The strings are fragments, so a row fixes the property's name and the rule it broke but
    // leaves the rest of the sentence free. The zero rows pin the lower limits: pace and frame
    // size start at 1, while a radius of 0 is allowed and -1 is not.
    const std::vector<Case> cases = {
        {{{"move", "run"}}, "'move' must be stand, wander or patrol, not 'run'"},
        {{{"facing", "north"}}, "'facing' must be up, down, left or right, not 'north'"},
        {{{"move", "patrol"}}, "'path' names no polyline"},
        {{{"move", "patrol"}, {"path", "nowhere"}}, "no polyline object called 'nowhere'"},
        {{{"move", "patrol"}, {"path", "ada"}}, "no polyline object called 'ada'"},
        {{{"move", "wander"}, {"pace_ms", "soon"}}, "'pace_ms' must be a whole number"},
        {{{"move", "wander"}, {"pace_ms", "0"}}, "'pace_ms' must be a whole number from 1"},
        {{{"move", "wander"}, {"radius", "-1"}}, "'radius' must be a whole number from 0"},
        {{{"frame_width", "0"}}, "'frame_width' must be a whole number from 1"},
        {{{"frame_height", "16px"}}, "'frame_height' must be a whole number"},
    };
    const tmx::Map map = mapWithPath();
    const LevelObjects objects(map);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        CharacterSetup got;
        std::string why;
        tmx::Object o = npc("ada", {4, 5}, c.props);
        // The id has to show up in the reason, since several objects on a map may share a name.
        o.id = 17;
        EXPECT_FALSE(CharacterReader::read(objects, o, got, why));
        EXPECT_NE(why.find("character 'ada' (object 17)"), std::string::npos) << why;
        EXPECT_NE(why.find(c.expected), std::string::npos) << why;
    }
}

// Through the real reader and builder: Tiled 1.9+ writes `class`, older versions
// `type`; both make a character, other classes do not, and a bad value refuses
// the whole map with the file's name.
TEST(CharacterReaderTest, BothClassAndTypeMakeACharacterAndABadOneRefusesTheMap) {
    tavotest::useHeadlessAllegro();
    // Wraps the given object elements in a complete 8 x 8 map with one tileset and one tile layer,
    // so the two files differ only in their objects.
    auto tmxText = [](const std::string& objects) {
        return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
               "width=\"8\" height=\"8\" tilewidth=\"16\" tileheight=\"16\">\n"
               " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" "
               "tilecount=\"2\" columns=\"2\"><image source=\"tiles.bmp\" width=\"32\" "
               "height=\"16\"/></tileset>\n"
               " <layer id=\"1\" name=\"g\" width=\"8\" height=\"8\"><data encoding=\"csv\">" +
               [] {
                   // Writes 64 ones, one for each of the 8 x 8 cells, with a comma before each but
                   // the first.
                   std::string csv;
                   for (int i = 0; i < 64; ++i) csv += i ? ",1" : "1";
                   return csv;
               }() +
               "</data></layer>\n <objectgroup id=\"2\" name=\"o\">" + objects +
               "</objectgroup>\n</map>\n";
    };
    // The sheet, both maps and the loader use bare file names, so the scratch directory has to be
    // there before any of them.
    tavotest::ScratchDir here;
    leveltest::saveSheet("tiles.bmp", leveltest::solidTiles(16, 2, 40).get(), desktop_palette);
    // The points at x = 8, 40 and 72 lie in columns 0, 2 and 4 of 16-pixel cells, which are the
    // cells asked for below.
    here.write(
        "good.tmx",
        tmxText("<object id=\"1\" name=\"a\" class=\"npc\" x=\"8\" y=\"8\"><point/></object>"
                "<object id=\"2\" name=\"b\" type=\"npc\" x=\"40\" y=\"8\"><point/></object>"
                "<object id=\"3\" name=\"c\" class=\"sign\" x=\"72\" y=\"8\"><point/></object>"));
    here.write("bad.tmx",
               tmxText("<object id=\"4\" name=\"d\" class=\"npc\" x=\"8\" y=\"8\"><properties>"
                       "<property name=\"move\" value=\"fly\"/></properties><point/></object>"));
    // No hero sheet of this name is written, and good.tmx must load all the same.
    LevelLoader loader(desktop_palette, HeroSheet{"missing.bmp", 16, 16});
    tmx::ReadError error;
    std::unique_ptr<Level> good = loader.load("good.tmx", error);
    ASSERT_NE(good, nullptr) << error.message();
    // Stops here on a wrong count, because the lines below index the first two characters.
    ASSERT_EQ(good->characters().size(), 2u);
    EXPECT_EQ(good->characters()[0]->setup().name, "a");
    EXPECT_EQ(good->characters()[1]->setup().name, "b");
    EXPECT_EQ(good->characterAt({0, 0}), good->characters()[0].get());
    EXPECT_EQ(good->characterAt({2, 0}), good->characters()[1].get());
    EXPECT_EQ(good->characterAt({4, 0}), nullptr);

    // One unknown `move` value is enough to get no level at all, rather than a level without that
    // character.
    EXPECT_EQ(loader.load("bad.tmx", error), nullptr);
    EXPECT_EQ(error.file, "bad.tmx");
    EXPECT_NE(error.what.find("character 'd' (object 4): 'move' must be"), std::string::npos)
        << error.what;
}

}  // namespace
