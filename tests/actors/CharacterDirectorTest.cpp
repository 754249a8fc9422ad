// How characters move: wandering stays near home and repeats with its seed,
// patrols go back and forth and wait for whoever stands in the way, a listening
// character asks for nothing, and no step is ever lost on its way to the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ActorLevel.h"

namespace {

using actortest::npc;
using actortest::play;

std::vector<Point> positions(const Level& level) {
    std::vector<Point> out;
    for (const auto& who : level.characters()) out.push_back(who->getPosition());
    return out;
}

// Three wanderers close together on a 12 x 12 map with a few walls; every
// position of every character after each frame for 30 seconds of play.
std::vector<Point> wanderTrace(actortest::ActorLevel& fixture, std::uint32_t seed) {
    const actortest::Props wander = {{"move", "wander"}, {"pace_ms", "300"}, {"radius", "2"}};
    std::unique_ptr<Level> level = fixture.build(
        fixture.map(12, 12, {{5, 5}, {6, 5}, {4, 7}},
                    {npc("a", {4, 4}, wander), npc("b", {6, 6}, wander), npc("c", {5, 7}, wander)}),
        seed);
    EXPECT_NE(level, nullptr) << fixture.error.what;
    std::vector<Point> trace;
    std::uint32_t now = 5000;
    for (int frame = 0; frame < 1500; ++frame) {
        now = play(*level, now, 20);
        for (Point p : positions(*level)) trace.push_back(p);
    }
    return trace;
}

TEST(CharacterDirectorTest, WanderingStaysWithinItsRadiusAndReallyMoves) {
    actortest::ActorLevel fixture;
    const actortest::Props wander = {{"move", "wander"}, {"pace_ms", "100"}, {"radius", "2"}};
    std::unique_ptr<Level> level =
        fixture.build(fixture.map(20, 20, {}, {npc("w", {10, 10}, wander)}));
    ASSERT_NE(level, nullptr);
    Character& w = *level->characters()[0];
    std::set<std::pair<int, int>> visited;
    std::uint32_t now = 0;
    for (int frame = 0; frame < 5000; ++frame) {
        now = play(*level, now, 20);
        const Point p = w.getPosition();
        ASSERT_LE(std::abs(p.x - 10), 2);
        ASSERT_LE(std::abs(p.y - 10), 2);
        visited.insert({p.x, p.y});
    }
    EXPECT_EQ(visited.size(), 25u);  // every cell of the 5 x 5 square, in 100 s
    EXPECT_GT(level->characterDirector().postedSteps(), 100u);
}

TEST(CharacterDirectorTest, TheSameSeedWandersTheSameWayAndAnotherDoesNot) {
    actortest::ActorLevel fixture;
    const std::vector<Point> first = wanderTrace(fixture, 7);
    const std::vector<Point> again = wanderTrace(fixture, 7);
    const std::vector<Point> other = wanderTrace(fixture, 8);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], again[i]) << i;
    bool differs = false;
    for (std::size_t i = 0; i < first.size(); ++i) differs = differs || first[i] != other[i];
    EXPECT_TRUE(differs);
}

// The cells a patroller passes, without repeats, until it has made `count` of them.
std::vector<Point> walkedCells(Level& level, Character& who, std::size_t count,
                               std::uint32_t& now) {
    std::vector<Point> cells{who.getPosition()};
    for (int frame = 0; frame < 10000 && cells.size() < count; ++frame) {
        now = play(level, now, 20);
        if (who.getPosition() != cells.back()) cells.push_back(who.getPosition());
    }
    return cells;
}

TEST(CharacterDirectorTest, PatrolWalksItsPathBackAndForthAndWaitsWhenBlocked) {
    actortest::ActorLevel fixture;
    // From (1, 2) right to (4, 2), then up to (4, 0); then back the same way.
    tmx::Object path = actortest::polyline("beat", {24, 40}, {{0, 0}, {48, 0}, {48, -32}});
    std::unique_ptr<Level> level = fixture.build(
        fixture.map(8, 4, {}, {npc("p", {1, 2}, {{"move", "patrol"}, {"path", "beat"}}), path}));
    ASSERT_NE(level, nullptr) << fixture.error.what;
    Character& p = *level->characters()[0];
    std::uint32_t now = 0;
    const std::vector<Point> expected = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {4, 1}, {4, 0},
                                         {4, 1}, {4, 2}, {3, 2}, {2, 2}, {1, 2}, {2, 2}};
    const std::vector<Point> walked = walkedCells(*level, p, expected.size(), now);
    ASSERT_EQ(walked.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(walked[i], expected[i]) << i;

    // Someone stands on (4, 2): the patroller stops in front of them, facing them.
    Being blocker;
    ASSERT_EQ(level->grid().placeThing(&blocker, 4, 2), 0);
    now = play(*level, now, 5000);
    EXPECT_EQ(p.getPosition(), (Point{3, 2}));
    EXPECT_EQ(p.getFacing(), DIR_RIGHT);
    // Once they leave, it goes on round the corner.
    level->grid().removeThing(4, 2);
    const std::vector<Point> after = walkedCells(*level, p, 3, now);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1], (Point{4, 2}));
    EXPECT_EQ(after[2], (Point{4, 1}));
}

TEST(CharacterDirectorTest, AListeningCharacterAsksForNoStep) {
    actortest::ActorLevel fixture;
    tmx::Object path = actortest::polyline("beat", {8, 8}, {{0, 0}, {64, 0}});
    std::unique_ptr<Level> level = fixture.build(
        fixture.map(8, 4, {},
                    {npc("w", {4, 3}, {{"move", "wander"}, {"pace_ms", "50"}}),
                     npc("p", {0, 0}, {{"move", "patrol"}, {"path", "beat"}}), path}));
    ASSERT_NE(level, nullptr) << fixture.error.what;
    for (const auto& who : level->characters()) who->setListening(true);
    const std::vector<Point> before = positions(*level);
    std::uint32_t now = play(*level, 0, 5000);
    EXPECT_EQ(level->characterDirector().postedSteps(), 0u);
    EXPECT_EQ(positions(*level)[0], before[0]);
    EXPECT_EQ(positions(*level)[1], before[1]);
    // Listening ends: both walk again.
    for (const auto& who : level->characters()) who->setListening(false);
    play(*level, now, 3000);
    EXPECT_GT(level->characterDirector().postedSteps(), 2u);
    EXPECT_NE(positions(*level)[1], before[1]);
}

// The messages waiting in `queue`, front first; the queue is left as it was.
std::vector<Message> waitingIn(CharacterQueue& queue) {
    std::vector<Message> out;
    Message m;
    while (queue.pop(m)) out.push_back(m);
    for (const Message& each : out) queue.push(each);
    return out;
}

// Checks one think from outside: what waited before still waits, in order, with
// the new steps behind it, counted as posted; no character has two steps
// waiting; the flags name exactly the characters that have one; and from the
// second look on (the first only starts the clocks) every character that stands
// still has its step waiting, so no ask was turned away.
void checkThink(const Level& level, const std::vector<Message>& before,
                const std::vector<Message>& after, std::uint64_t newlyPosted, bool allAsk) {
    ASSERT_GE(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(after[i].subject, before[i].subject) << i;
        ASSERT_EQ(after[i].param, before[i].param) << i;
    }
    ASSERT_EQ(newlyPosted, after.size() - before.size());
    std::set<const void*> asking;
    for (const Message& m : after) {
        ASSERT_EQ(m.type, MSG_MOVE);
        ASSERT_TRUE(asking.insert(m.subject).second) << "two steps wait for one character";
    }
    for (const auto& who : level.characters()) {
        ASSERT_EQ(who->hasStepQueued(), asking.count(who.get()) == 1);
        if (allAsk) {
            ASSERT_TRUE(who->isMoving() || who->hasStepQueued()) << "an ask was lost";
        }
    }
}

struct Walked {
    std::size_t moved = 0;
    std::size_t refused = 0;
};

// Checks one deliver from outside: every waiting step was walked once (the
// character stands one cell further that way, or where it stood, turned that
// way, when the cell was taken or closed), nobody else moved, and no flag is left.
void checkDeliver(const Level& level, const std::vector<Point>& before,
                  const std::vector<Message>& steps, Walked& walked) {
    std::map<const void*, std::int32_t> stepOf;
    for (const Message& m : steps) stepOf[m.subject] = m.param;
    for (std::size_t i = 0; i < level.characters().size(); ++i) {
        Character& who = *level.characters()[i];
        ASSERT_FALSE(who.hasStepQueued()) << i;
        const auto step = stepOf.find(&who);
        if (step == stepOf.end()) {
            ASSERT_EQ(who.getPosition(), before[i]) << i << " moved without a step";
            continue;
        }
        ASSERT_EQ(who.getFacing(), step->second) << i;
        if (who.getPosition() == before[i] + directionVector(step->second)) {
            ++walked.moved;
        } else {
            ASSERT_EQ(who.getPosition(), before[i]) << i;
            ++walked.refused;
        }
    }
}

// 300 characters that want a step every millisecond, crowded onto a 24 x 20 map
// with walls, so that many steps meet someone in the way. The steps are
// delivered only every third frame, so asks pile up in the queue in between.
TEST(CharacterDirectorTest, EveryStepAskedForIsWalkedExactlyOnce) {
    actortest::ActorLevel fixture;
    std::vector<tmx::Object> people;
    std::vector<Point> walls;
    for (int i = 0; i < 300; ++i) {
        people.push_back(npc("n" + std::to_string(i), {i % 20, i / 20},
                             {{"move", "wander"}, {"pace_ms", "1"}, {"radius", "4"}}));
    }
    for (int x = 0; x < 24; x += 3) walls.push_back({x, 18});
    std::unique_ptr<Level> level = fixture.build(fixture.map(24, 20, walls, std::move(people)));
    ASSERT_NE(level, nullptr) << fixture.error.what;
    CharacterQueue& queue = level->characterSteps();
    CharacterDirector& director = level->characterDirector();
    ASSERT_EQ(queue.capacity(), 300u);
    std::uint32_t now = 0;
    std::size_t busiest = 0;
    Walked walked;
    for (int frame = 0; frame < 600; ++frame) {
        SCOPED_TRACE(frame);
        now += 20;
        setAnimTicks(now);
        const std::vector<Message> before = waitingIn(queue);
        const std::uint64_t posted = director.postedSteps();
        director.think(now, level->grid(), queue);
        const std::vector<Message> steps = waitingIn(queue);
        checkThink(*level, before, steps, director.postedSteps() - posted, frame > 0);
        if (HasFatalFailure()) return;
        busiest = std::max(busiest, steps.size());
        if (frame % 3 != 2) continue;
        const std::vector<Point> at = positions(*level);
        const std::uint64_t delivered = director.deliveredSteps();
        director.deliver(queue);
        ASSERT_TRUE(queue.isEmpty());
        ASSERT_EQ(director.deliveredSteps() - delivered, steps.size());
        checkDeliver(*level, at, steps, walked);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(busiest, 150u);  // many waited at once
    EXPECT_GT(walked.moved, 1000u);
    EXPECT_GT(walked.refused, 1000u);  // and many met someone in the way
}

TEST(CharacterQueueTest, KeepsOrderAcrossTheRingsEndAndRefusesWhenFull) {
    CharacterQueue queue(3);
    int subjects[6];
    auto message = [&](int i) { return Message{MSG_MOVE, i, nullptr, &subjects[i]}; };
    Message out;
    EXPECT_FALSE(queue.pop(out));
    int next = 0, expected = 0;
    for (int round = 0; round < 4; ++round) {  // 2 in, 1 out: wraps, then fills up
        for (int i = 0; i < 2 && queue.size() < 3; ++i) {
            ASSERT_TRUE(queue.push(message(next++ % 6)));
        }
        ASSERT_TRUE(queue.pop(out));
        EXPECT_EQ(out.param, expected % 6);
        EXPECT_EQ(out.subject, &subjects[expected++ % 6]);
    }
    while (queue.size() < 3) ASSERT_TRUE(queue.push(message(next++ % 6)));
    EXPECT_FALSE(queue.push(message(0)));
    EXPECT_EQ(queue.size(), 3u);
    while (queue.pop(out)) EXPECT_EQ(out.param, expected++ % 6);
    EXPECT_EQ(expected, next);
}

}  // namespace
