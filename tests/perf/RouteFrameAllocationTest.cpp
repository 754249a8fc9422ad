// Frames in which a character walks a planned route allocate nothing: planning
// may (the finder's arrays, the list of steps), each step along the plan may not.
// A 64 x 64 map with a wall across it that has one gap. Counted with
// AllocationCounter.cpp's replacements.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/Timers.h"
#include "level/LevelBuilder.h"
#include "level/LevelData.h"
#include "support/Headless.h"

namespace {

constexpr int SIDE = 64;
constexpr std::uint32_t MS_PER_FRAME = 16;

tmx::Object person(const char* name, int x, int y) {
    tmx::Object o = leveltest::point(name, x * 16 + 8, y * 16 + 8);
    o.type = "npc";
    return o;
}

TEST(RouteFrameAllocationTest, WalkingAPlannedRouteAllocatesNothing) {
    tavotest::useHeadlessAllegro();
    tavotest::ScratchDir dir;
    PALETTE palette;
    leveltest::distinctPalette(palette);
    ASSERT_TRUE(leveltest::saveSheet("tiles.bmp", leveltest::solidTiles(16, 2, 40).get(), palette));
    ASSERT_TRUE(leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, 60).get(), palette));
    tmx::Map map = leveltest::map(SIDE, SIDE, 16);
    map.tilesets.push_back(leveltest::tileset("tiles.bmp", 16, 2, 2));
    map.tilesets[0].tiles.push_back(leveltest::tileWith(1, {"blocked"}));
    std::vector<std::uint32_t> ground = leveltest::filled(SIDE, SIDE, 1);
    for (int y = 0; y < SIDE; ++y) {
        if (y != 50) ground[static_cast<std::size_t>(y * SIDE + 32)] = 2;  // the wall, one gap
    }
    map.layers.push_back(leveltest::tiles("ground", ground));
    map.layers.push_back(leveltest::objects("people", {person("walker", 4, 4)}));
    const LevelBuilder builder(palette, HeroSheet{"hero.bmp", 16, 16});
    tmx::ReadError error;
    std::unique_ptr<Level> level = builder.build(std::move(map), error);
    ASSERT_NE(level, nullptr) << error.what;
    Character& walker = *level->characters()[0];
    std::uint32_t now = 1000;
    setAnimTicks(now);
    level->updateCharacters(now);
    ASSERT_TRUE(level->characterDirector().startRoute(walker, {60, 4}, level->grid()));

    const std::size_t before = perftest::allocationCount();
    int frames = 0;
    for (; frames < 20000 && walker.routeState() == RouteState::Walking; ++frames) {
        now += MS_PER_FRAME;
        setAnimTicks(now);
        level->updateCharacters(now);
    }
    EXPECT_EQ(perftest::allocationCount() - before, 0u);
    // It really walked the whole way: through the gap and back up, 56 + 2 * 46 steps.
    EXPECT_EQ(walker.routeState(), RouteState::Arrived);
    EXPECT_EQ(walker.getPosition(), (Point{60, 4}));
    EXPECT_EQ(level->characterDirector().deliveredSteps(), 56u + 2 * 46u);
}

}  // namespace
