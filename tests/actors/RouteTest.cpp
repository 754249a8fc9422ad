// Routes a script gives a character: it walks a shortest way to the goal without
// pausing, through the same queue as every step; fails at once when walls leave
// no way; waits for a being in its way, going round it where it can, and gives up
// after 3 s of game time blocked; takes no step while listening; and goes back to
// its own movement once the route is cleared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ActorLevel.h"
#include "actors/RouteWalker.h"

namespace {

using actortest::npc;
using actortest::play;

constexpr std::uint32_t FRAME_MS = 20;

struct Walk {
    Character& who;
    std::unique_ptr<Level> level;
};

// Plays frame by frame until `who`'s route ends or `limitMs` pass; counts the
// cells it entered. Returns the time.
std::uint32_t playUntilEnd(Level& level, Character& who, std::uint32_t now, std::uint32_t limitMs,
                           int& cellsEntered) {
    Point last = who.getPosition();
    for (std::uint32_t t = 0; t < limitMs && who.routeState() == RouteState::Walking;
         t += FRAME_MS) {
        now = play(level, now, FRAME_MS, FRAME_MS);
        if (who.getPosition() != last) ++cellsEntered;
        last = who.getPosition();
    }
    return now;
}

struct ArrivalCase {
    const char* what;
    int w, h;
    std::vector<Point> walls;
    Point from, goal;
    int shortest;
    actortest::Props props = {};
};

TEST(RouteTest, ArrivesOnTheGoalByAShortestWayWithoutPausing) {
    const std::vector<ArrivalCase> cases = {
        {"open field", 8, 6, {}, {1, 1}, {6, 4}, 8},
        {"round a wall", 8, 6, {{3, 0}, {3, 1}, {3, 2}, {3, 3}}, {1, 1}, {5, 1}, 10},
        {"a wanderer, far from its radius",
         12,
         3,
         {},
         {0, 1},
         {11, 1},
         11,
         {{"move", "wander"}, {"pace_ms", "5000"}, {"radius", "1"}}},
        {"already there", 5, 5, {}, {3, 3}, {3, 3}, 0},
    };
    actortest::ActorLevel fixture;
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Level> level =
            fixture.build(fixture.map(c.w, c.h, c.walls, {npc("walker", c.from, c.props)}));
        ASSERT_NE(level, nullptr) << fixture.error.what;
        Character& who = *level->characters()[0];
        ASSERT_EQ(who.getPosition(), c.from);
        std::uint32_t now = play(*level, 1000, 100);
        ASSERT_TRUE(level->characterDirector().startRoute(who, c.goal, level->grid()));
        const std::uint64_t postedBefore = level->characterDirector().postedSteps();
        const std::uint32_t began = now;
        int entered = 0;
        now = playUntilEnd(*level, who, now, 60000, entered);
        now = play(*level, now, FRAME_MS);  // the look that sees it there
        EXPECT_EQ(who.routeState(), RouteState::Arrived);
        EXPECT_EQ(who.getPosition(), c.goal);
        EXPECT_EQ(entered, c.shortest);
        EXPECT_EQ(level->characterDirector().postedSteps() - postedBefore,
                  static_cast<std::uint64_t>(c.shortest));
        // One step takes four phases of a little over 125 ms: with no pause between
        // steps the walk is done well within 700 ms a step.
        EXPECT_LE(now - began, static_cast<std::uint32_t>(c.shortest) * 700 + 100);
        // Arrived stays until it is read and cleared; the character stands meanwhile.
        const Point there = who.getPosition();
        play(*level, now, 8000);
        EXPECT_EQ(who.routeState(), RouteState::Arrived);
        EXPECT_EQ(who.getPosition(), there);
    }
}

TEST(RouteTest, FailsAtOnceWhenWallsLeaveNoWay) {
    struct NoWay {
        const char* what;
        Point goal;
    };
    // The goal (5, 2) sits in a closed ring; (0, 0) is a closed cell.
    const std::vector<Point> ring = {{4, 1}, {5, 1}, {6, 1}, {4, 2},
                                     {6, 2}, {4, 3}, {5, 3}, {6, 3}};
    std::vector<Point> walls = ring;
    walls.push_back({0, 0});
    const std::vector<NoWay> cases = {{"goal walled in", {5, 2}},
                                      {"goal closed", {0, 0}},
                                      {"goal outside", {9, 2}},
                                      {"goal outside, negative", {-1, 2}}};
    actortest::ActorLevel fixture;
    for (const NoWay& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Level> level = fixture.build(fixture.map(9, 5, walls, {npc("w", {1, 2})}));
        ASSERT_NE(level, nullptr) << fixture.error.what;
        Character& who = *level->characters()[0];
        EXPECT_FALSE(level->characterDirector().startRoute(who, c.goal, level->grid()));
        EXPECT_EQ(who.routeState(), RouteState::Failed);
        play(*level, 0, 3000);
        EXPECT_EQ(who.getPosition(), (Point{1, 2}));
        EXPECT_EQ(who.routeState(), RouteState::Failed);
    }
}

// A one-cell corridor along row 1 of a 9 x 3 map: rows 0 and 2 are walls.
std::vector<Point> corridorWalls() {
    std::vector<Point> walls;
    for (int x = 0; x < 9; ++x) {
        walls.push_back({x, 0});
        walls.push_back({x, 2});
    }
    return walls;
}

struct Corridor {
    actortest::ActorLevel fixture;
    std::unique_ptr<Level> level;
    Being blocker;
    Character* who = nullptr;

    Corridor() {
        level = fixture.build(fixture.map(9, 3, corridorWalls(), {npc("w", {0, 1})}));
        who = level ? level->characters()[0].get() : nullptr;
    }
    ~Corridor() {
        if (level && blocker.isOnMap()) {
            const Point at = blocker.getPosition();
            level->grid().removeThing(at.x, at.y);
        }
    }
    // Starts the walk to the corridor's end with the blocker on (5, 1), and plays
    // until the walker stands in front of it; returns the time it got there.
    std::uint32_t walkUpToTheBlocker(std::uint32_t now) {
        EXPECT_EQ(level->grid().placeThing(&blocker, 5, 1), 0);
        EXPECT_TRUE(level->characterDirector().startRoute(*who, {8, 1}, level->grid()));
        for (int frame = 0; frame < 1000; ++frame) {
            now = play(*level, now, FRAME_MS);
            if (who->getPosition() == Point{4, 1} && !who->isMoving()) return now;
        }
        ADD_FAILURE() << "never reached the blocker";
        return now;
    }
};

TEST(RouteTest, WaitsForABeingInTheWayAndGoesOnWhenItLeaves) {
    Corridor c;
    ASSERT_NE(c.level, nullptr) << c.fixture.error.what;
    std::uint32_t now = c.walkUpToTheBlocker(1000);
    const std::uint64_t posted = c.level->characterDirector().postedSteps();
    now = play(*c.level, now, 2500);
    EXPECT_EQ(c.who->routeState(), RouteState::Walking);
    EXPECT_EQ(c.who->getPosition(), (Point{4, 1}));
    // It waits without asking for the taken cell over and over.
    EXPECT_EQ(c.level->characterDirector().postedSteps(), posted);
    c.level->grid().removeThing(5, 1);
    int entered = 0;
    playUntilEnd(*c.level, *c.who, now, 20000, entered);
    play(*c.level, now, FRAME_MS);
    EXPECT_EQ(c.who->routeState(), RouteState::Arrived);
    EXPECT_EQ(c.who->getPosition(), (Point{8, 1}));
    EXPECT_EQ(entered, 4);
}

// Blocked time is game time, whatever the frame length, and counts only while the
// walker is looked at: 2 s blocked, perhaps a long talk, then the rest of the 3 s.
TEST(RouteTest, GivesUpAfterThreeSecondsBlockedAndListeningStopsTheClock) {
    struct Timing {
        std::uint32_t frameMs;
        bool talkInBetween;
    };
    for (const Timing t :
         {Timing{20, false}, Timing{20, true}, Timing{50, false}, Timing{50, true}}) {
        SCOPED_TRACE(std::to_string(t.frameMs) + (t.talkInBetween ? " ms, with a talk" : " ms"));
        Corridor c;
        ASSERT_NE(c.level, nullptr) << c.fixture.error.what;
        std::uint32_t now = c.walkUpToTheBlocker(1000);
        now = play(*c.level, now, 2000, t.frameMs);
        if (t.talkInBetween) {
            c.who->setListening(true);
            now = play(*c.level, now, 10000, t.frameMs);
            c.who->setListening(false);
        }
        now = play(*c.level, now, 1000 - 2 * t.frameMs, t.frameMs);
        EXPECT_EQ(c.who->routeState(), RouteState::Walking);
        play(*c.level, now, 3 * t.frameMs, t.frameMs);
        EXPECT_EQ(c.who->routeState(), RouteState::Failed);
        EXPECT_EQ(c.who->getPosition(), (Point{4, 1}));
    }
}

TEST(RouteTest, GoesRoundABeingThatStepsIntoItsWay) {
    actortest::ActorLevel fixture;
    // Two lanes, rows 1 and 2, between walls; the walker goes along row 1.
    std::vector<Point> walls;
    for (int x = 0; x < 10; ++x) {
        walls.push_back({x, 0});
        walls.push_back({x, 3});
    }
    std::unique_ptr<Level> level = fixture.build(fixture.map(10, 4, walls, {npc("w", {0, 1})}));
    ASSERT_NE(level, nullptr) << fixture.error.what;
    Character& who = *level->characters()[0];
    ASSERT_TRUE(level->characterDirector().startRoute(who, {9, 1}, level->grid()));
    std::uint32_t now = play(*level, 1000, FRAME_MS);
    Being blocker;
    ASSERT_EQ(level->grid().placeThing(&blocker, 5, 1), 0);  // on the straight way
    int entered = 0;
    const std::uint32_t began = now;
    now = playUntilEnd(*level, who, now, 20000, entered);
    play(*level, now, FRAME_MS);
    level->grid().removeThing(5, 1);
    EXPECT_EQ(who.routeState(), RouteState::Arrived);
    EXPECT_EQ(who.getPosition(), (Point{9, 1}));
    EXPECT_EQ(entered + 1, 11);          // 9 along, 2 to change lanes; the first step was under way
    EXPECT_LE(now - began, 11u * 700u);  // round it without waiting
}

TEST(RouteTest, AListeningCharacterTakesNoRouteStep) {
    actortest::ActorLevel fixture;
    std::unique_ptr<Level> level = fixture.build(fixture.map(10, 3, {}, {npc("w", {0, 1})}));
    ASSERT_NE(level, nullptr) << fixture.error.what;
    Character& who = *level->characters()[0];
    who.setListening(true);
    ASSERT_TRUE(level->characterDirector().startRoute(who, {9, 1}, level->grid()));
    std::uint32_t now = play(*level, 0, 5000);
    EXPECT_EQ(who.getPosition(), (Point{0, 1}));
    EXPECT_EQ(who.routeState(), RouteState::Walking);
    who.setListening(false);
    play(*level, now, 1500);
    EXPECT_NE(who.getPosition(), (Point{0, 1}));
}

// After the route is cleared a wanderer wanders again, back to and round its
// home; a stander stays where the route left it.
TEST(RouteTest, OwnMovementResumesFromWhereItStandsOnceCleared) {
    actortest::ActorLevel fixture;
    const actortest::Props wander = {{"move", "wander"}, {"pace_ms", "200"}, {"radius", "1"}};
    std::unique_ptr<Level> level = fixture.build(
        fixture.map(16, 5, {}, {npc("wanderer", {3, 2}, wander), npc("stander", {3, 4})}));
    ASSERT_NE(level, nullptr) << fixture.error.what;
    Character& wanderer = *level->characters()[0];
    Character& stander = *level->characters()[1];
    CharacterDirector& director = level->characterDirector();
    ASSERT_TRUE(director.startRoute(wanderer, {13, 2}, level->grid()));
    ASSERT_TRUE(director.startRoute(stander, {12, 4}, level->grid()));
    int entered = 0;
    std::uint32_t now = playUntilEnd(*level, wanderer, 0, 30000, entered);
    now = playUntilEnd(*level, stander, now, 30000, entered);
    now = play(*level, now, 1000);
    ASSERT_EQ(wanderer.routeState(), RouteState::Arrived);
    ASSERT_EQ(stander.routeState(), RouteState::Arrived);
    director.clearRoute(wanderer);
    director.clearRoute(stander);
    EXPECT_EQ(wanderer.routeState(), RouteState::None);
    EXPECT_EQ(wanderer.home(), (Point{3, 2}));
    now = play(*level, now, 20000);  // 100 paces: far more than the 10 cells home
    EXPECT_NE(wanderer.getPosition(), (Point{13, 2}));
    for (int frame = 0; frame < 500; ++frame) {
        now = play(*level, now, FRAME_MS);
        ASSERT_LE(std::abs(wanderer.getPosition().x - 3), 1) << frame;
        ASSERT_LE(std::abs(wanderer.getPosition().y - 2), 1) << frame;
    }
    EXPECT_EQ(stander.getPosition(), (Point{12, 4}));
}

}  // namespace
