// Frames of a map with 500 wandering characters allocate nothing: their steps go
// through a queue sized once at build, their animations and the drawing of those
// in the window take no heap call. Counted with AllocationCounter.cpp's replacements.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/Timers.h"
#include "level/LevelBuilder.h"
#include "level/LevelData.h"
#include "level/LevelRenderer.h"
#include "support/Headless.h"
#include "world/Direction.h"

namespace {

constexpr int SIDE = 256;
constexpr int CHARACTERS = 500;
constexpr int FRAMES = 300;
constexpr std::uint32_t MS_PER_FRAME = 16;

// Half of them round the hero in the middle, where the window shows them; the
// rest spread over the whole map.
tmx::Object wanderer(int i) {
    const int x = i % 2 ? 118 + (i / 2) % 20 : (i * 37) % SIDE;
    const int y = i % 2 ? 121 + (i / 2) / 20 : (i * 91) % SIDE;
    tmx::Object o = leveltest::point("n" + std::to_string(i), x * 16 + 8, y * 16 + 8);
    o.type = "npc";
    o.properties.items = {{"move", "string", "wander"}, {"pace_ms", "int", "300"}};
    return o;
}

TEST(CharacterFrameAllocationTest, FramesWithFiveHundredWanderersAllocateNothing) {
    tavotest::useHeadlessAllegro();
    tavotest::ScratchDir dir;
    PALETTE palette;
    leveltest::distinctPalette(palette);
    ASSERT_TRUE(leveltest::saveSheet("tiles.bmp", leveltest::solidTiles(16, 8, 40).get(), palette));
    ASSERT_TRUE(leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, 60).get(), palette));
    tmx::Map map = leveltest::map(SIDE, SIDE, 16);
    map.tilesets.push_back(leveltest::tileset("tiles.bmp", 16, 8, 8));
    std::vector<tmx::Object> people{leveltest::point("hero", 128 * 16 + 8, 128 * 16 + 8)};
    for (int i = 0; i < CHARACTERS; ++i) people.push_back(wanderer(i));
    map.layers.push_back(leveltest::tiles("ground", leveltest::filled(SIDE, SIDE, 1)));
    map.layers.push_back(leveltest::objects("people", std::move(people)));
    const LevelBuilder builder(palette, HeroSheet{"hero.bmp", 16, 16});
    tmx::ReadError error;
    std::unique_ptr<Level> level = builder.build(std::move(map), error);
    ASSERT_NE(level, nullptr) << error.what;
    ASSERT_EQ(level->characters().size(), static_cast<std::size_t>(CHARACTERS));
    Being hero;
    ASSERT_EQ(level->grid().placeThing(&hero, 128, 128), 0);
    LevelRenderer renderer;
    std::uint32_t now = 1000;
    setAnimTicks(now);
    level->updateCharacters(now);  // a first frame, as the game draws before its loop
    renderer.render(*level, hero);

    const std::size_t before = perftest::allocationCount();
    for (int frame = 0; frame < FRAMES; ++frame) {
        now += MS_PER_FRAME;
        setAnimTicks(now);
        level->updateCharacters(now);
        renderer.render(*level, hero);
    }
    EXPECT_EQ(perftest::allocationCount() - before, 0u);
    // They really walked: 300 frames of 16 ms are 4.8 s, some 15 paces each.
    EXPECT_GT(level->characterDirector().deliveredSteps(), 10u * CHARACTERS);
    level->grid().removeThing(128, 128);
}

}  // namespace
