// A map's objects sorted in one walk: each kind to its reader, in file order
// across layers, and every name to the first object that carries it (for a
// patrol, the first that has points). Built through the real LevelBuilder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/ActorLevel.h"
#include "level/LevelObjects.h"

namespace {

using actortest::npc;
using actortest::polyline;
using leveltest::point;

tmx::Object ofClass(tmx::Object object, const std::string& type) {
    object.type = type;
    return object;
}

std::vector<std::string> namesOf(const LevelObjects::List& list) {
    std::vector<std::string> out;
    for (const tmx::Object* object : list) out.push_back(object->name);
    return out;
}

// Two layers, so that "first" means first in the file, not first in a layer.
TEST(LevelObjectsTest, EachKindInFileOrderAndEachNameToItsFirstObject) {
    tmx::Map map = leveltest::map(8, 8, 16);
    map.layers.push_back(leveltest::objects(
        "one", {ofClass(point("gate", 8, 8), "warp"), npc("hero", {1, 0}), point("round", 40, 8),
                polyline("", {0, 16}, {{0, 0}, {16, 0}}), ofClass(point("note", 8, 24), "sign")}));
    map.layers.push_back(leveltest::tiles("ground", leveltest::filled(8, 8, 0)));
    map.layers.push_back(leveltest::objects(
        "two", {polyline("round", {16, 32}, {{0, 0}, {32, 0}}), point("gate", 100, 100),
                ofClass(point("back", 8, 40), "warp"), point("hero", 24, 56), npc("bo", {2, 2}),
                polyline("round", {0, 0}, {{0, 0}})}));
    const LevelObjects objects(map);

    EXPECT_EQ(namesOf(objects.doors()), (std::vector<std::string>{"gate", "back"}));
    EXPECT_EQ(namesOf(objects.signs()), (std::vector<std::string>{"note"}));
    EXPECT_EQ(namesOf(objects.characters()), (std::vector<std::string>{"hero", "bo"}));
    ASSERT_EQ(objects.heroes().size(), 2u);  // a character called hero marks the start too
    EXPECT_EQ(objects.heroes()[0]->type, "npc");
    EXPECT_EQ(objects.heroes()[1]->y, 56);
    EXPECT_EQ(objects.names().at("gate")->x, 8);  // not the later one at (100, 100)
    EXPECT_EQ(objects.names().at("round")->x, 40);
    ASSERT_NE(objects.line("round"), nullptr);  // the first "round" with points
    EXPECT_EQ(objects.line("round")->x, 16);
    ASSERT_NE(objects.line(""), nullptr);  // a patrol without a path takes an unnamed line
    EXPECT_EQ(objects.line("")->y, 16);
    EXPECT_EQ(objects.line("gate"), nullptr);
    EXPECT_EQ(objects.names().count("nobody"), 0u);
}

// The level keeps what the sorting found: a door's spawn finds the first object
// of its name, a patrol the first line of its name, even where lines come later
// in the file than the characters that walk them.
TEST(LevelObjectsTest, TheLevelFindsFirstObjectsAndPathsByName) {
    actortest::ActorLevel fixture;
    tmx::Map map = fixture.map(
        10, 10, {},
        {point("well", 3 * 16 + 8, 4 * 16 + 8),
         npc("guard", {1, 1}, {{"move", "patrol"}, {"path", "beat"}}), point("beat", 8, 8)});
    map.layers.push_back(leveltest::objects(
        "later", {point("well", 8, 8), polyline("beat", {16, 16}, {{0, 0}, {48, 0}, {48, 32}}),
                  polyline("beat", {0, 0}, {{0, 0}, {16, 0}})}));
    std::unique_ptr<Level> level = fixture.build(std::move(map));
    ASSERT_NE(level, nullptr) << fixture.error.what;

    Point cell = VEC_ZERO;
    ASSERT_TRUE(level->findObjectCell("well", cell));
    EXPECT_EQ(cell, (Point{3, 4}));
    ASSERT_TRUE(level->findObjectCell("beat", cell));  // the point, first of that name
    EXPECT_EQ(cell, (Point{0, 0}));
    EXPECT_FALSE(level->findObjectCell("nobody", cell));
    ASSERT_EQ(level->characters().size(), 1u);
    EXPECT_EQ(level->characters()[0]->setup().path, (std::vector<Point>{{1, 1}, {4, 1}, {4, 3}}));
}

// Many patrols on one map: each finds its own line, wherever it lies in the file,
// and the characters keep the file's order.
TEST(LevelObjectsTest, ManyPatrollingCharactersEachWalkTheirOwnPath) {
    constexpr int COUNT = 2000;
    constexpr int WIDTH = 100;
    actortest::ActorLevel fixture;
    std::vector<tmx::Object> people, lines;
    for (int i = 0; i < COUNT; ++i) {
        const Point cell = {(2 * i) % WIDTH, (2 * i) / WIDTH};
        const std::string route = "route" + std::to_string(i);
        people.push_back(npc("p" + std::to_string(i), cell, {{"move", "patrol"}, {"path", route}}));
        // Down i % 5 + 1 cells from the cell, then right one: a path unlike its neighbours'.
        const int down = 16 * (i % 5 + 1);
        lines.push_back(
            polyline(route, {cell.x * 16, cell.y * 16}, {{0, 0}, {0, down}, {16, down}}));
    }
    people.push_back(point("hero", (WIDTH - 1) * 16 + 8, (2 * COUNT / WIDTH + 5) * 16 + 8));
    // Half the lines before the characters, half after.
    std::vector<tmx::Object> early(lines.begin(), lines.begin() + COUNT / 2);
    std::vector<tmx::Object> late(lines.begin() + COUNT / 2, lines.end());
    tmx::Map map = fixture.map(WIDTH, 2 * COUNT / WIDTH + 6, {}, std::move(people));
    map.layers.insert(map.layers.begin() + 1, leveltest::objects("early", std::move(early)));
    map.layers.push_back(leveltest::objects("late", std::move(late)));
    std::unique_ptr<Level> level = fixture.build(std::move(map));
    ASSERT_NE(level, nullptr) << fixture.error.what;

    ASSERT_EQ(level->characters().size(), static_cast<std::size_t>(COUNT));
    for (int i = 0; i < COUNT; ++i) {
        const CharacterSetup& setup = level->characters()[i]->setup();
        const Point cell = {(2 * i) % WIDTH, (2 * i) / WIDTH};
        const int down = i % 5 + 1;
        ASSERT_EQ(setup.name, "p" + std::to_string(i));
        ASSERT_EQ(setup.path,
                  (std::vector<Point>{cell, cell + Point{0, down}, cell + Point{1, down}}))
            << setup.name;
        ASSERT_EQ(level->characters()[i]->getPosition(), cell) << setup.name;
    }
}

}  // namespace
