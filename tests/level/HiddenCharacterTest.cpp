// Characters a map script hides and shows again: off the grid (nobody meets
// them, nothing draws them, they take no steps) and back on their cell, or on
// the nearest free open one when theirs is taken or closed meanwhile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "actors/ActorLevel.h"
#include "actors/CharacterQueue.h"
#include "level/LevelRenderer.h"
#include "world/Being.h"

namespace {

constexpr int NPC = 100;  // colour of frame 0 of npc.bmp; standing facing down: frame 7
constexpr int STANDING = NPC + 7;
const Point GUARD = {3, 2};
const Point WALKER = {6, 4};

class HiddenCharacterTest : public ::testing::Test {
  protected:
    void SetUp() override { rebuild(); }

    void TearDown() override {
        if (level) level->grid().removeThing(0, 0);
    }

    void rebuild() {
        PALETTE palette;
        leveltest::distinctPalette(palette);
        ASSERT_TRUE(
            leveltest::saveSheet("npc.bmp", leveltest::solidTiles(16, 12, NPC).get(), palette));
        level = fixture.build(
            fixture.map(10, 8, {},
                        {leveltest::point("hero", 8, 8),
                         actortest::npc("guard", GUARD, {{"sprite", "npc.bmp"}}),
                         actortest::npc("walker", WALKER, {{"move", "wander"}, {"pace_ms", "50"}}),
                         actortest::npc("guard", {8, 6}, {{"sprite", "npc.bmp"}}),
                         actortest::npc("", {1, 6})}));
        ASSERT_NE(level, nullptr) << fixture.error.what;
        ASSERT_EQ(level->grid().placeThing(&hero, 0, 0), 0);
        guard = level->characters()[0].get();
        walker = level->characters()[1].get();
    }

    // The guard's picture on `cell`, in pixels: 256 when it stands there.
    int guardPixelsOn(Point cell) {
        renderer.render(*level, hero);
        return tavotest::countPixels(renderer.buffer(), cell.x * 16, cell.y * 16, 16, 16, STANDING);
    }

    actortest::ActorLevel fixture;
    std::unique_ptr<Level> level;
    Being hero;
    LevelRenderer renderer;
    Character* guard = nullptr;
    Character* walker = nullptr;
};

TEST_F(HiddenCharacterTest, FoundByNameFirstInCastOrderHiddenOrNot) {
    EXPECT_EQ(level->findCharacter("guard"), guard);
    EXPECT_EQ(level->findCharacter("walker"), walker);
    EXPECT_EQ(level->findCharacter("nobody"), nullptr);
    EXPECT_EQ(level->findCharacter(""), nullptr);  // though one has no name
    EXPECT_FALSE(level->hideCharacter(""));
    EXPECT_NE(level->characterAt({1, 6}), nullptr);
    EXPECT_FALSE(level->hideCharacter("nobody"));
    EXPECT_FALSE(level->showCharacter("nobody"));
    ASSERT_TRUE(level->hideCharacter("guard"));
    EXPECT_EQ(level->findCharacter("guard"), guard);
    // Only the first of the name was hidden.
    EXPECT_EQ(level->characterAt({8, 6}), level->characters()[2].get());
    EXPECT_FALSE(level->characters()[2]->isHidden());
}

TEST_F(HiddenCharacterTest, AHiddenCharacterIsOffTheGridAndNotDrawn) {
    ASSERT_EQ(level->characterAt(GUARD), guard);
    ASSERT_EQ(guardPixelsOn(GUARD), 256);
    for (int twice = 0; twice < 2; ++twice) {
        SCOPED_TRACE(twice ? "hidden again" : "hidden");
        ASSERT_TRUE(level->hideCharacter("guard"));
        EXPECT_TRUE(guard->isHidden());
        EXPECT_EQ(level->characterAt(GUARD), nullptr);
        EXPECT_FALSE(level->grid().isOccupied(GUARD.x, GUARD.y));
        EXPECT_EQ(guardPixelsOn(GUARD), 0);
    }
    // Nothing stands in the way: a being walks onto its cell and off again.
    Being other;
    ASSERT_EQ(level->grid().placeThing(&other, GUARD.x - 1, GUARD.y), 0);
    EXPECT_EQ(level->grid().moveThing(&other, DIR_RIGHT), 0);
    EXPECT_EQ(level->grid().moveThing(&other, DIR_RIGHT), 0);
    level->grid().removeThing(other.getPosition().x, other.getPosition().y);
    for (int twice = 0; twice < 2; ++twice) {
        SCOPED_TRACE(twice ? "shown again" : "shown");
        ASSERT_TRUE(level->showCharacter("guard"));
        EXPECT_FALSE(guard->isHidden());
        EXPECT_EQ(level->characterAt(GUARD), guard);
        EXPECT_EQ(guard->getPosition(), GUARD);
        EXPECT_EQ(guardPixelsOn(GUARD), 256);
    }
}

TEST_F(HiddenCharacterTest, ShownAgainOnItsCellOrTheNearestFreeOpenOne) {
    enum class Blocker { None, Being, Wall };
    struct Case {
        const char* what;
        Blocker blocker;
    };
    const Case cases[] = {
        {"its cell is free", Blocker::None},
        {"someone stands on it", Blocker::Being},
        {"a wall was put on it", Blocker::Wall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        rebuild();
        ASSERT_TRUE(level->hideCharacter("guard"));
        Being other;
        if (c.blocker == Blocker::Being) {
            ASSERT_EQ(level->grid().placeThing(&other, GUARD.x, GUARD.y), 0);
        }
        if (c.blocker == Blocker::Wall) {
            ASSERT_EQ(level->setTile("ground", GUARD.x, GUARD.y, actortest::WALL),
                      TileChange::Done);
        }
        ASSERT_TRUE(level->showCharacter("guard"));
        const Point at = guard->getPosition();
        EXPECT_EQ(level->characterAt(at), guard);
        EXPECT_TRUE(level->isOpen(at));
        const int away = std::abs(at.x - GUARD.x) + std::abs(at.y - GUARD.y);
        EXPECT_EQ(away, c.blocker == Blocker::None ? 0 : 1);
        EXPECT_EQ(guardPixelsOn(at), 256);
        if (c.blocker == Blocker::Being) level->grid().removeThing(GUARD.x, GUARD.y);
    }
}

// The walker wanders a step every 50 ms: hidden, it stays where it is, even
// with a step already asked for; shown, it wanders on.
TEST_F(HiddenCharacterTest, AHiddenCharacterTakesNoSteps) {
    CharacterDirector& director = level->characterDirector();
    CharacterQueue& steps = level->characterSteps();
    std::uint32_t now = 1000;
    for (int frame = 0; frame < 100 && !walker->hasStepQueued(); ++frame) {
        director.deliver(steps);
        now += 20;
        setAnimTicks(now);
        director.think(now, level->grid(), steps);
    }
    ASSERT_TRUE(walker->hasStepQueued());
    // Facing away from the step asked for: a step taken (or tried) would turn it.
    Message asked;
    ASSERT_TRUE(steps.pop(asked));
    ASSERT_TRUE(steps.push(asked));
    walker->setFacing(oppositeDirection(asked.param));
    const std::uint8_t facing = walker->getFacing();
    ASSERT_TRUE(level->hideCharacter("walker"));
    const Point hiddenAt = walker->getPosition();
    director.deliver(steps);
    EXPECT_FALSE(walker->hasStepQueued());
    EXPECT_EQ(walker->getPosition(), hiddenAt);
    EXPECT_EQ(walker->getFacing(), facing);
    const std::uint64_t posted = director.postedSteps();
    now = actortest::play(*level, now, 2000);
    EXPECT_EQ(walker->getPosition(), hiddenAt);
    EXPECT_EQ(director.postedSteps(), posted);
    EXPECT_EQ(level->characterAt(hiddenAt), nullptr);

    ASSERT_TRUE(level->showCharacter("walker"));
    const std::uint32_t end = now + 5000;
    while (walker->getPosition() == hiddenAt && now < end) now = actortest::play(*level, now, 20);
    EXPECT_NE(walker->getPosition(), hiddenAt) << "the walker never stepped again";
    EXPECT_EQ(level->characterAt(walker->getPosition()), walker);
}

}  // namespace
