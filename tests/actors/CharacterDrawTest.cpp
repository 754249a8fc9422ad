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

}  // namespace
