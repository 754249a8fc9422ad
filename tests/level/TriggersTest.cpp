// What a map gives its script: the triggers (objects of class `trigger` with an
// `on_step`) found at the cells they cover, in file order, and the script file
// its `script` property names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LevelData.h"
#include "level/LevelBuilder.h"
#include "level/LevelLoader.h"
#include "support/Headless.h"

namespace {

using leveltest::filled;
using leveltest::tiles;

constexpr int GROUND = 40;
constexpr int HERO = 60;

// A `trigger` over the cells (x, y) to (x + w - 1, y + h - 1).
tmx::Object trigger(int id, const std::string& name, int x, int y, int w, int h,
                    const std::string& onStep) {
    tmx::Object o;
    o.id = id;
    o.name = name;
    o.type = "trigger";
    o.x = x * 16;
    o.y = y * 16;
    o.width = w * 16;
    o.height = h * 16;
    if (!onStep.empty()) o.properties.items.push_back({"on_step", "string", onStep});
    return o;
}

class TriggersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        dir = std::make_unique<tavotest::ScratchDir>();
        leveltest::distinctPalette(palette);
        ASSERT_TRUE(
            leveltest::saveSheet("tiles.bmp", leveltest::solidTiles(16, 8, GROUND).get(), palette));
        ASSERT_TRUE(
            leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, HERO).get(), palette));
    }

    // An 8x8 map of open ground with `list` in its one object layer.
    std::unique_ptr<Level> build(std::vector<tmx::Object> list,
                                 std::vector<tmx::Property> properties = {}) {
        tmx::Map map = leveltest::map(8, 8, 16);
        map.path = "worlds/town.tmx";
        map.properties.items = std::move(properties);
        map.tilesets.push_back(leveltest::tileset("tiles.bmp", 16, 8, 8));
        map.layers.push_back(tiles("ground", filled(8, 8, 1)));
        map.layers.push_back(leveltest::objects("things", std::move(list)));
        const LevelBuilder builder(palette, HeroSheet{"hero.bmp", 16, 16});
        tmx::ReadError error;
        std::unique_ptr<Level> level = builder.build(map, error);
        EXPECT_NE(level, nullptr) << error.message();
        return level;
    }

    std::unique_ptr<tavotest::ScratchDir> dir;
    PALETTE palette;
};

std::string namesAt(const Level& level, int x, int y) {
    std::string names;
    level.triggers().forEachAt(x, y, [&](const Trigger& t) { names += t.onStep + " "; });
    return names;
}

// "late" comes first in the file and overlaps "wide" on (3, 2); a point and a
// tile object cover their own cells; a trigger without on_step is left out.
TEST_F(TriggersTest, EveryTriggerOverACellIsFoundInFileOrder) {
    tmx::Object point = trigger(4, "spot", 6, 6, 0, 0, "at_spot");
    point.x += 3;
    point.y += 3;
    point.isPoint = true;
    tmx::Object tile = trigger(5, "stone", 0, 7, 1, 1, "at_stone");
    tile.gid = 1;
    tile.y = 7 * 16 + 16;  // tile objects hang from their bottom-left corner
    std::unique_ptr<Level> level =
        build({trigger(1, "late", 3, 2, 1, 2, "on_late"), trigger(2, "wide", 2, 1, 3, 2, "on_wide"),
               trigger(3, "mute", 0, 0, 8, 8, ""), point, tile});
    ASSERT_NE(level, nullptr);
    struct Case {
        int x;
        int y;
        const char* names;
    };
    const Case cases[] = {
        {2, 1, "on_wide "},  {4, 1, "on_wide "}, {4, 2, "on_wide "}, {3, 2, "on_late on_wide "},
        {3, 3, "on_late "},  {1, 1, ""},         {5, 1, ""},         {2, 0, ""},
        {2, 3, ""},          {3, 4, ""},         {6, 6, "at_spot "}, {7, 6, ""},
        {0, 7, "at_stone "}, {0, 6, ""},         {-1, 1, ""},        {100, 100, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namesAt(*level, c.x, c.y), c.names) << "(" << c.x << ", " << c.y << ")";
    ASSERT_EQ(level->triggers().all().size(), 4u);
    EXPECT_EQ(level->triggers().all()[1].name, "wide");
    EXPECT_EQ(level->warnings(),
              std::vector<std::string>{"worlds/town.tmx: object 3 'mute': a trigger needs the "
                                       "property 'on_step'; this one is left out"});
    // Neither walls nor beings: every cell stays open, and the tile object is
    // drawn as any tile object is.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_TRUE(level->isOpen({x, y}));
    const auto drawn =
        std::find_if(level->drawPlan().begin(), level->drawPlan().end(),
                     [](const DrawLayer& l) { return l.kind == DrawLayer::Kind::Objects; });
    ASSERT_NE(drawn, level->drawPlan().end());
    ASSERT_EQ(drawn->objects.size(), 1u);
    EXPECT_EQ(drawn->objects[0].x, 0);
    EXPECT_EQ(drawn->objects[0].bottom, 8 * 16);
}

TEST_F(TriggersTest, TheScriptIsTheFileTheMapNamesAndNotOneThatReloadsIt) {
    struct Case {
        const char* what;
        std::vector<tmx::Property> properties;
        const char* path;
    };
    const Case cases[] = {
        {"none", {}, ""},
        {"a file, resolved by the reader",
         {{"script", "file", "stories/town.lua"}},
         "stories/town.lua"},
        {"a string, relative to the map", {{"script", "string", "town.lua"}}, "worlds/town.lua"},
        {"a string that climbs", {{"script", "string", "../lua/town.lua"}}, "lua/town.lua"},
        {"empty", {{"script", "string", ""}}, ""},
        {"an empty file", {{"script", "file", ""}}, ""},
        {"another type: a path like any", {{"script", "int", "7"}}, "worlds/7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Level> level = build({}, c.properties);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->scriptPath(), c.path);
        for (const std::string& file : level->files()) EXPECT_NE(file, level->scriptPath());
    }
}

// From a file: Tiled writes a file property relative to the map.
TEST_F(TriggersTest, AScriptFilePropertyIsReadRelativeToTheMap) {
    ASSERT_EQ(mkdir("world", 0755), 0);
    dir->write("world/town.tmx",
               R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="2" height="2" tilewidth="16" tileheight="16">
 <properties>
  <property name="script" type="file" value="../stories/town.lua"/>
 </properties>
 <layer id="1" name="ground" width="2" height="2">
  <data encoding="csv">0,0,0,0</data>
 </layer>
</map>
)");
    LevelLoader loader(palette, HeroSheet{"hero.bmp", 16, 16});
    tmx::ReadError error;
    std::unique_ptr<Level> level = loader.load("world/town.tmx", error);
    ASSERT_NE(level, nullptr) << error.message();
    EXPECT_EQ(level->scriptPath(), "stories/town.lua");
    EXPECT_EQ(level->files(), std::vector<std::string>{"world/town.tmx"});
}

}  // namespace
