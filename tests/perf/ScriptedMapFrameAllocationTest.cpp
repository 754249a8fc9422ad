// A map world whose map has a script and 100 people who speak through it: while no
// call runs, a whole frame (the scene's update with the scripts' part, the picture)
// allocates nothing, walking keys and wandering people included. Counted with
// AllocationCounter.cpp's replacements.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/Timers.h"
#include "level/LevelBuilder.h"
#include "level/LevelData.h"
#include "level/LevelLoader.h"
#include "log/Logs.h"
#include "msg/Message.h"
#include "session/LevelSession.h"
#include "support/Headless.h"

namespace {

constexpr int FRAMES = 1500;
constexpr std::uint32_t TICKS_PER_FRAME = 40;
constexpr int PEOPLE = 100;

// Sets the people out in five rows of 20, with an empty row between each two. Person 45 gets
// column 2 + 5 = 7 and row 12 + 2 * 2 = 16, which is pixel (120, 264), the middle of that cell.
tmx::Object speaker(int i) {
    tmx::Object o = leveltest::point("p" + std::to_string(i), (2 + i % 20) * 16 + 8,
                                     (12 + i / 20 * 2) * 16 + 8);
    o.type = "npc";
    // Odd numbers wander and even ones stand, which makes 50 of each.
    o.properties.items = {{"move", "string", i % 2 ? "wander" : "stand"},
                          {"pace_ms", "int", "100"},
                          {"on_talk", "string", "chat"}};
    return o;
}

TEST(ScriptedMapFrameAllocationTest, FramesWithAScriptThatWaitsForNothingAllocateNothing) {
    tavotest::useHeadlessAllegro();
    tavotest::ScratchDir dir;
    openGameLog();
    openErrorLog();
    PALETTE palette;
    leveltest::distinctPalette(palette);
    ASSERT_TRUE(
        leveltest::saveSheet("tiles.bmp", leveltest::solidTiles(16, 8, 40, 30).get(), palette));
    ASSERT_TRUE(leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, 60).get(), palette));
    dir.write("test.tmx", "");
    // on_enter leaves a story value behind as proof that it ran; chat is the function the people's
    // on_talk property names.
    dir.write("story.lua",
              "function on_enter() set('entered', true) end\n"
              "function chat(name) say('Hello from ' .. name) end\n");

    const int w = 40, h = 30;
    tmx::Map map = leveltest::map(w, h, 16);
    map.files = {"test.tmx", "tiles.bmp"};
    map.properties.items = {{"script", "file", "story.lua"}};
    map.tilesets.push_back(leveltest::tileset("tiles.bmp", 16, 8, 8));
    map.layers.push_back(leveltest::tiles("ground", leveltest::filled(w, h, 1)));
    // The hero starts in row 5, clear of the people, whose first row is 12.
    std::vector<tmx::Object> objects = {leveltest::point("hero", 10 * 16 + 8, 5 * 16 + 8)};
    for (int i = 0; i < PEOPLE; ++i) objects.push_back(speaker(i));
    map.layers.push_back(leveltest::objects("people", objects));
    LevelLoader loader(palette, HeroSheet{"hero.bmp", 16, 16});
    const LevelBuilder builder(palette, HeroSheet{"hero.bmp", 16, 16});
    tmx::ReadError error;
    std::unique_ptr<Level> level = builder.build(std::move(map), error);
    ASSERT_NE(level, nullptr) << error.what;
    ASSERT_EQ(level->scriptPath(), "story.lua");

    // No engine here: the test itself calls update and draw and delivers the moves, so the count
    // covers the scene's share of a frame.
    LevelSession session(std::move(level), loader, "test.tmx");
    std::uint32_t now = 1000;
    for (int frame = 0; frame < 10; ++frame) {  // on_enter runs and ends
        now += TICKS_PER_FRAME;
        setAnimTicks(now);
        session.update(now);
        session.draw();
    }
    ASSERT_TRUE(session.errorText().empty()) << session.errorText();
    // The value shows that on_enter ran, and a session that is not busy shows that it ended. Both
    // must hold before counting, since the test is about frames without a running call.
    ASSERT_NE(session.stories().story().get("entered"), nullptr);
    ASSERT_FALSE(session.stories().busy());

    const int keys[] = {KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_UP};
    const std::size_t before = perftest::allocationCount();
    for (int frame = 0; frame < FRAMES; ++frame) {
        now += TICKS_PER_FRAME;
        setAnimTicks(now);
        // Each arrow is pressed six times within 30 frames, so the hero is sent round a loop of
        // 120 frames: right, down, left, up.
        if (frame % 5 == 0) {
            Message step{};
            // takeKey fills the message and tells by its result whether it is one to queue. With
            // no engine to hold a queue, the move is delivered at once, before this frame's
            // update.
            if (session.takeKey(keys[(frame / 30) % 4] << 8, step) == Scene::KeyUse::Queued)
                session.deliverMove(step);
        }
        session.update(now);
        session.draw();
    }
    EXPECT_EQ(perftest::allocationCount() - before, 0u);
    // Had a call been left running, the zero above would describe a different case.
    EXPECT_FALSE(session.stories().busy());
    closeGameLog();
    closeErrorLog();
}

}  // namespace
