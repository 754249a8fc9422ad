// A character is drawn with its own sheet, standing on its cell like the hero,
// and its walk is seen sliding from the old cell to the new one.
#include <gtest/gtest.h>

#include "ActorLevel.h"
#include "level/LevelRenderer.h"

namespace {

constexpr int NPC = 100;  // colour of frame 0 of npc.bmp; frame c is NPC + c

TEST(CharacterDrawTest, ACharacterIsDrawnWithItsOwnSheetFacingItsWay) {
    actortest::ActorLevel fixture;
    PALETTE palette;
    leveltest::distinctPalette(palette);
    ASSERT_TRUE(leveltest::saveSheet("npc.bmp", leveltest::solidTiles(16, 12, NPC).get(), palette));
    tmx::Map map =
        fixture.map(10, 8, {},
                    {leveltest::point("hero", 8, 8),
                     actortest::npc("a", {3, 2}, {{"sprite", "npc.bmp"}, {"facing", "right"}}),
                     actortest::npc("b", {5, 4})});  // the hero's sheet
    std::unique_ptr<Level> level = fixture.build(std::move(map));
    ASSERT_NE(level, nullptr) << fixture.error.what;
    Being hero;
    level->grid().placeThing(&hero, 0, 0);
    LevelRenderer renderer;
    renderer.render(*level, hero);
    BITMAP* view = renderer.buffer();
    ASSERT_EQ(renderer.camera(), VEC_ZERO);  // the map is smaller than the window
    // Facing right is frame 4 of its own sheet, on its own cell.
    EXPECT_EQ(tavotest::countPixels(view, 3 * 16, 2 * 16, 16, 16, NPC + 4), 256);
    // The other stands on its cell in the hero's sheet, facing down (frame 7).
    EXPECT_EQ(tavotest::countPixels(view, 5 * 16, 4 * 16, 16, 16, 60 + 7), 256);

    // One step right: the first frame of the walk still shows it on the old cell.
    Character& a = *level->characters()[0];
    setAnimTicks(1000);
    ASSERT_EQ(a.walk(&level->grid(), DIR_RIGHT), 0);
    level->updateCharacters(1000);
    renderer.render(*level, hero);
    EXPECT_EQ(tavotest::countPixels(view, 3 * 16, 2 * 16, 16, 16, NPC + 4), 256);
    level->grid().removeThing(0, 0);
}

// A step the director asks for and delivers is drawn like one walked by hand: the
// first picture after it shows the character on its old cell, already facing the
// new way, and nothing of it on the new cell yet.
TEST(CharacterDrawTest, ADeliveredStepIsFirstDrawnOnTheOldCell) {
    actortest::ActorLevel fixture;
    PALETTE palette;
    leveltest::distinctPalette(palette);
    ASSERT_TRUE(leveltest::saveSheet("npc.bmp", leveltest::solidTiles(16, 12, NPC).get(), palette));
    const Point home{4, 3};
    std::unique_ptr<Level> level = fixture.build(fixture.map(
        10, 8, {},
        {leveltest::point("hero", 8, 8),
         actortest::npc("w", home,
                        {{"sprite", "npc.bmp"}, {"move", "wander"}, {"pace_ms", "100"}})}));
    ASSERT_NE(level, nullptr) << fixture.error.what;
    Being hero;
    level->grid().placeThing(&hero, 0, 0);
    LevelRenderer renderer;
    Character& w = *level->characters()[0];
    std::uint32_t now = 1000;
    while (w.getPosition() == home && now < 3000) {
        now = actortest::play(*level, now, 20);
        renderer.render(*level, hero);
    }
    ASSERT_NE(w.getPosition(), home) << "the wanderer never stepped";
    const std::uint8_t facing = w.getFacing();
    const int frame = facing == DIR_UP ? 1 : facing == DIR_RIGHT ? 4 : facing == DIR_DOWN ? 7 : 10;
    BITMAP* view = renderer.buffer();
    EXPECT_EQ(tavotest::countPixels(view, home.x * 16, home.y * 16, 16, 16, NPC + frame), 256);
    const Point to = w.getPosition();
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(tavotest::countPixels(view, to.x * 16, to.y * 16, 16, 16, NPC + c), 0)
            << "frame " << c << " on the new cell";
    }
    level->grid().removeThing(0, 0);
}

}  // namespace
