// The check of a whole world: the first map, and every map its doors lead to,
// read once each through the real loader from TMX text in a scratch folder, and
// the first fault among them as the file and line where it is.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/WorldCheck.h"
#include "level/LevelData.h"
#include "support/Headless.h"

namespace {

// A 6x4 map of ground (GID 1) over tiles.bmp, a `tile` on cell (2,2), and
// `objects` (object XML) in one object layer.
std::string mapText(const std::string& objects, int tile = 1,
                    const std::string& picture = "tiles.bmp") {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<map version=\"1.10\" orientation=\"orthogonal\" width=\"6\" height=\"4\" "
           "tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n"
        << " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" "
           "tilecount=\"2\" columns=\"2\">\n"
        << "  <image source=\"" << picture << "\" width=\"32\" height=\"16\"/>\n"
        << " </tileset>\n"
        << " <layer id=\"1\" name=\"ground\" width=\"6\" height=\"4\">\n"
        << "<data encoding=\"csv\">\n";
    for (int cell = 0; cell < 24; ++cell) out << (cell ? "," : "") << (cell == 14 ? tile : 1);
    out << "\n</data>\n </layer>\n"
        << " <objectgroup id=\"2\" name=\"things\">\n"
        << objects << " </objectgroup>\n</map>\n";
    return out.str();
}

std::string point(int id, const std::string& name, int x, int y) {
    return "  <object id=\"" + std::to_string(id) + "\" name=\"" + name + "\" x=\"" +
           std::to_string(x * 16 + 8) + "\" y=\"" + std::to_string(y * 16 + 8) +
           "\"><point/></object>\n";
}

// A one-cell door on (x, y) to `spawn` in `map`.
std::string door(int id, int x, int y, const std::string& map, const std::string& spawn) {
    return "  <object id=\"" + std::to_string(id) + "\" class=\"warp\" x=\"" +
           std::to_string(x * 16) + "\" y=\"" + std::to_string(y * 16) +
           "\" width=\"16\" height=\"16\"><properties>"
           "<property name=\"map\" value=\"" +
           map + "\"/><property name=\"spawn\" value=\"" + spawn + "\"/></properties></object>\n";
}

std::string character(int id, const std::string& sprite) {
    return "  <object id=\"" + std::to_string(id) +
           "\" name=\"ada\" class=\"npc\" x=\"40\" y=\"40\"><properties>"
           "<property name=\"sprite\" value=\"" +
           sprite + "\"/></properties><point/></object>\n";
}

class WorldCheckTest : public ::testing::Test {
  protected:
    WorldCheckTest() {
        tavotest::useHeadlessAllegro();
        leveltest::distinctPalette(palette);
        leveltest::saveSheet("tiles.bmp", leveltest::solidTiles(16, 2, 40).get(), palette);
        std::filesystem::create_directory("rooms");
        leveltest::saveSheet("rooms/tiles.bmp", leveltest::solidTiles(16, 2, 50).get(), palette);
    }

    // The check of `path`: true when good, with `fault` and `read` filled either way.
    bool check(const std::string& path) {
        WorldCheck world(LevelLoader(palette, HeroSheet{"hero.bmp", 16, 16}));
        fault = {};
        const bool good = world.run(path, fault);
        read = world.mapsRead();
        return good;
    }

    tavotest::ScratchDir dir;
    PALETTE palette;
    tmx::ReadError fault;
    std::vector<std::string> read;
};

// a -> b -> rooms/c -> a, and a door within c: three maps in a ring, each read
// once, in the order their doors are found. A check that followed doors without
// remembering the maps read would go round the ring for ever.
TEST_F(WorldCheckTest, AWorldOfDoorsInARingIsReadOnceEach) {
    dir.write("a.tmx", mapText(point(1, "from_c", 1, 1) + door(2, 4, 1, "b.tmx", "from_a")));
    dir.write("b.tmx", mapText(point(1, "from_a", 1, 1) + door(2, 3, 3, "rooms/c.tmx", "in")));
    dir.write("rooms/c.tmx",
              mapText(point(1, "in", 2, 1) + point(2, "corner", 5, 3) +
                      door(3, 0, 0, "../a.tmx", "from_c") + door(4, 1, 0, "c.tmx", "corner")));
    for (const char* start : {"a.tmx", "./a.tmx"}) {
        SCOPED_TRACE(start);
        EXPECT_TRUE(check(start)) << fault.message();
        EXPECT_EQ(read, (std::vector<std::string>{"a.tmx", "b.tmx", "rooms/c.tmx"}));
    }
}

// Objects the levels leave out are warned of, map by map in the order read, each
// with the word "warning" after its file; the world still plays.
TEST_F(WorldCheckTest, ObjectsLeftOutAreWarnedOfInEveryMapRead) {
    const std::string sign =
        "  <object id=\"5\" name=\"mute\" class=\"sign\" x=\"8\" y=\"8\">"
        "<point/></object>\n";
    std::string manyWarps;
    for (int id = 10; id < 10 + 102; ++id)
        manyWarps += "  <object id=\"" + std::to_string(id) +
                     "\" class=\"warp\" x=\"0\" y=\"0\" width=\"16\" height=\"16\"/>\n";
    dir.write("a.tmx", mapText(door(2, 4, 1, "b.tmx", "from_a") + sign));
    dir.write("b.tmx", mapText(point(1, "from_a", 1, 1) + manyWarps));
    WorldCheck world(LevelLoader(palette, HeroSheet{"hero.bmp", 16, 16}));
    ASSERT_TRUE(world.run("a.tmx", fault)) << fault.message();
    const std::vector<std::string>& lines = world.warnings();
    ASSERT_EQ(lines.size(), 1u + 100u + 1u);
    EXPECT_EQ(lines[0].rfind("a.tmx: warning: object 5 'mute': ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("b.tmx: warning: object 10: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines.back(), "b.tmx: warning: 2 more warnings left out");
}

// Each row writes the world below and breaks one thing in it; the fault must be
// the broken thing's, with its file and line where it has one.
TEST_F(WorldCheckTest, TheFirstFaultAnywhereInTheWorldIsReported) {
    struct Case {
        const char* what;
        std::string a, b;  // a.tmx (the first map) and b.tmx; b.tmx empty: not written
        std::string message;
    };
    const std::string toB = door(2, 4, 1, "b.tmx", "from_a");
    const std::string goodB = mapText(point(1, "from_a", 1, 1));
    const Case cases[] = {
        {"the first map is missing", "", "", "a.tmx: cannot read the file"},
        {"a door to a map that is not there", mapText(door(2, 4, 1, "gone.tmx", "x")), "",
         "a.tmx: the door at cell (4,1) leads to 'gone.tmx', which cannot be read"},
        {"a door to a map without its arrival point", mapText(toB),
         mapText(point(1, "elsewhere", 1, 1)),
         "a.tmx: the door at cell (4,1) leads to 'b.tmx', which has no object named 'from_a' "
         "to arrive at"},
        {"a door within its map to a point that is not there",
         mapText(door(2, 4, 1, "a.tmx", "nowhere")), "",
         "a.tmx: the door at cell (4,1) leads to 'a.tmx', which has no object named 'nowhere' "
         "to arrive at"},
        {"a bad tile in a map behind a door", mapText(toB), mapText(point(1, "from_a", 1, 1), 7),
         "b.tmx:7: layer 'ground'"},
        {"a missing tileset picture behind a door", mapText(toB),
         mapText(point(1, "from_a", 1, 1), 1, "gone.bmp"), "gone.bmp: "},
        {"a missing character sheet behind a door", mapText(toB),
         mapText(point(1, "from_a", 1, 1) + character(3, "nobody.bmp")),
         "nobody.bmp: sprite of character 'ada': "},
        {"a map behind a door cut short", mapText(toB), goodB.substr(0, goodB.size() / 2),
         "b.tmx:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove("a.tmx");
        std::remove("b.tmx");
        if (!c.a.empty()) dir.write("a.tmx", c.a);
        if (!c.b.empty()) dir.write("b.tmx", c.b);
        EXPECT_FALSE(check("a.tmx"));
        EXPECT_EQ(fault.message().rfind(c.message, 0), 0u)
            << "got '" << fault.message() << "', wanted it to start with '" << c.message << "'";
    }
}

}  // namespace
