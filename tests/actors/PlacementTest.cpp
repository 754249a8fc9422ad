// Where characters stand when the level is built: their own cell when it is open
// and free, else the nearest free open cell; the hero's start is kept for the hero.
#include <gtest/gtest.h>

#include <optional>

#include "ActorLevel.h"

namespace {

using actortest::npc;

TEST(PlacementTest, NearestFreeCellSearchesOutwardFromTheWantedCell) {
    actortest::ActorLevel fixture;
    // 5 x 3: walls down column 2 except its bottom cell.
    std::unique_ptr<Level> level = fixture.build(fixture.map(5, 3, {{2, 0}, {2, 1}}, {}));
    ASSERT_NE(level, nullptr) << fixture.error.what;
    Being stander;
    ASSERT_EQ(level->grid().placeThing(&stander, 1, 1), 0);
    struct Case {
        Point wanted;
        Point expected;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}},   // open and free
        {{1, 1}, {1, 0}},   // taken: the first neighbour found (up)
        {{2, 0}, {1, 0}},   // closed: the side nearest, up before left before right
        {{2, 1}, {3, 1}},   // closed: up is closed too, left taken, so right
        {{-4, 9}, {0, 2}},  // outside: from the nearest cell inside
        {{30, 1}, {4, 1}},
    };
    for (const Case& c : cases) {
        const std::optional<Point> got = level->nearestFreeCell(c.wanted);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.expected) << c.wanted.x << "," << c.wanted.y;
    }
    level->grid().removeThing(1, 1);
}

TEST(PlacementTest, NearestFreeCellIsNoneWhenEveryOpenCellIsTaken) {
    actortest::ActorLevel fixture;
    std::unique_ptr<Level> level = fixture.build(fixture.map(2, 2, {{0, 0}, {1, 1}}, {}));
    ASSERT_NE(level, nullptr) << fixture.error.what;
    Being a, b;
    level->grid().placeThing(&a, 1, 0);
    ASSERT_EQ(level->nearestFreeCell({1, 0}), std::optional<Point>({0, 1}));
    level->grid().placeThing(&b, 0, 1);
    EXPECT_FALSE(level->nearestFreeCell({1, 0}).has_value());
    level->grid().removeThing(1, 0);
    level->grid().removeThing(0, 1);
}

TEST(PlacementTest, ClosedOrTakenStartsMoveToTheNearestFreeOpenCell) {
    actortest::ActorLevel fixture;
    // 6 x 4, the hero object at (0, 3); a wall at (4, 1).
    tmx::Map map = fixture.map(
        6, 4, {{4, 1}},
        {leveltest::point("hero", 8, 3 * 16 + 8), npc("first", {1, 1}), npc("second", {1, 1}),
         npc("walled", {4, 1}), npc("onHero", {0, 3}), npc("outside", {9, 1})});
    std::unique_ptr<Level> level = fixture.build(std::move(map));
    ASSERT_NE(level, nullptr) << fixture.error.what;
    const Level::Cast& cast = level->characters();
    ASSERT_EQ(cast.size(), 5u);
    const Point expected[] = {{1, 1}, {1, 0}, {4, 0}, {0, 2}, {5, 1}};
    for (std::size_t i = 0; i < cast.size(); ++i) {
        SCOPED_TRACE(cast[i]->setup().name);
        EXPECT_EQ(cast[i]->getPosition(), expected[i]);
        EXPECT_EQ(cast[i]->home(), expected[i]);
        EXPECT_EQ(level->characterAt(expected[i]), cast[i].get());
    }
    EXPECT_EQ(level->grid().occupantAt(level->heroStart()), nullptr);  // kept for the hero
}

TEST(PlacementTest, SheetsAreSharedByCharactersWithTheSamePictureAndFrameSize) {
    actortest::ActorLevel fixture;
    tmx::Map map =
        fixture.map(6, 2, {},
                    {npc("a", {0, 0}), npc("b", {1, 0}), npc("c", {2, 0}, {{"frame_height", "32"}}),
                     npc("d", {3, 0}, {{"sprite", "tiles.bmp"}})});
    std::unique_ptr<Level> level = fixture.build(std::move(map));
    ASSERT_NE(level, nullptr) << fixture.error.what;
    const Level::Cast& cast = level->characters();
    EXPECT_EQ(cast[0]->sprites(), cast[1]->sprites());
    EXPECT_NE(cast[0]->sprites(), cast[2]->sprites());
    EXPECT_EQ(cast[2]->sprites()->cellHeight(), 32);
    EXPECT_NE(cast[0]->sprites(), cast[3]->sprites());
    EXPECT_NE(cast[3]->sprites()->getBitmap(), nullptr);

    // A sheet the map names that cannot be read refuses the map, naming the file.
    tmx::Map broken = fixture.map(4, 2, {}, {npc("e", {0, 0}, {{"sprite", "gone.bmp"}})});
    EXPECT_EQ(fixture.build(std::move(broken)), nullptr);
    EXPECT_EQ(fixture.error.file, "gone.bmp");
    EXPECT_NE(fixture.error.what.find("character 'e'"), std::string::npos) << fixture.error.what;
}

}  // namespace
