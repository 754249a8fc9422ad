// A whole frame of a map world, through the engine and the scene it drives,
// allocates nothing: the walking keys and their queue, the scene's update (tile
// animations, characters, the arrival check, the watch of the files), the picture
// and the notice. Counted with AllocationCounter.cpp's replacements.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/FpsCounter.h"
#include "engine/GameEngine.h"
#include "engine/Timers.h"
#include "level/LevelBuilder.h"
#include "level/LevelData.h"
#include "level/LevelLoader.h"
#include "log/Logs.h"
#include "session/LevelSession.h"
#include "support/Headless.h"
#include "world/Direction.h"

namespace {

// 1500 frames of 40 ticks move the clock on by 60000, so the water's 90-tick phases and the
// wanderers' pace of 100 come round many times within the count.
constexpr int FRAMES = 1500;
constexpr std::uint32_t TICKS_PER_FRAME = 40;

// Drops the callback and answers 0, Allegro's value for success, so no timer runs beside the test
// and the ticks change only where the test sets them.
int installNoTimer(void (*)(), int) { return 0; }

// Objects are placed in pixels, so the cell is turned into the pixel at its middle: cell (20, 12)
// becomes (328, 200).
tmx::Object wanderer(const std::string& name, int cellX, int cellY) {
    tmx::Object o = leveltest::point(name, cellX * 16 + 8, cellY * 16 + 8);
    o.type = "npc";
    o.properties.items = {{"move", "string", "wander"}, {"pace_ms", "int", "100"}};
    return o;
}

TEST(MapWorldFrameAllocationTest, FramesWithKeysWalkingAndWanderingAllocateNothing) {
    tavotest::useHeadlessAllegro();
    tavotest::ScratchDir dir;
    openGameLog();
    openErrorLog();
    PALETTE palette;
    leveltest::distinctPalette(palette);
    ASSERT_TRUE(
        leveltest::saveSheet("tiles.bmp", leveltest::solidTiles(16, 8, 40, 30).get(), palette));
    ASSERT_TRUE(leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, 60).get(), palette));
    dir.write("test.tmx", "");  // watched: the session polls it every quarter second

    const int w = 40, h = 30;
    tmx::Map map = leveltest::map(w, h, 16);
    map.files = {"test.tmx", "tiles.bmp"};
    map.tilesets.push_back(leveltest::tileset("tiles.bmp", 16, 8, 8));
    tmx::TileInfo water;
    water.id = 1;
    water.animation = {{1, 90}, {2, 90}};
    map.tilesets[0].tiles.push_back(water);
    std::vector<std::uint32_t> ground = leveltest::filled(w, h, 1);
    // Gids count from 1 and tile ids from 0, so 2 picks the animated tile with id 1. Row 3 gets it
    // at columns 0, 6 and so on up to 36.
    for (int x = 0; x < w; x += 6) ground[static_cast<std::size_t>(3 * w + x)] = 2;
    map.layers.push_back(leveltest::tiles("ground", ground));
    map.layers.push_back(leveltest::objects(
        "people", {leveltest::point("hero", 10 * 16 + 8, 10 * 16 + 8), wanderer("ann", 20, 12),
                   wanderer("bo", 5, 20), wanderer("cy", 30, 5)}));
    LevelLoader loader(palette, HeroSheet{"hero.bmp", 16, 16});
    const LevelBuilder builder(palette, HeroSheet{"hero.bmp", 16, 16});
    tmx::ReadError error;
    std::unique_ptr<Level> level = builder.build(std::move(map), error);
    ASSERT_NE(level, nullptr) << error.what;

    GameEngine::timerInstaller = installNoTimer;
    auto made = std::make_unique<LevelSession>(std::move(level), loader, "test.tmx");
    // Taken before the pointer is moved into the engine. The move passes on ownership but leaves
    // the object where it is, so the reference holds while the engine keeps the session.
    LevelSession& session = *made;
    session.begin();
    GameEngine engine(std::move(made));
    FpsCounter fps(makecol(255, 100, 100));
    std::uint32_t now = 1000;
    setAnimTicks(now);
    setFpsTick(1);
    engine.runFrame(fps);  // the first frame writes the fps text

    const int keys[] = {KEY_RIGHT << 8, KEY_D << 8,    KEY_LEFT << 8,
                        KEY_A << 8,     KEY_DOWN << 8, KEY_UP << 8};
    // Read after the first frame, so that what is built once on the way there stays outside the
    // count.
    const std::size_t before = perftest::allocationCount();
    const Point start = session.hero().getPosition();
    int cellsVisited = 0;
    Point last = start;
    for (int frame = 0; frame < FRAMES; ++frame) {
        now += TICKS_PER_FRAME;
        setAnimTicks(now);
        // A key comes every fifth frame and changes every thirtieth: frames 0 to 59 press right
        // (arrow, then D), 60 to 119 left, 120 to 149 down, 150 to 179 up, then from the start
        // again.
        if (frame % 5 == 0) engine.handleKey(keys[(frame / 30) % 6]);
        engine.runFrame(fps);
        if (session.hero().getPosition() != last) ++cellsVisited;
        last = session.hero().getPosition();
    }
    EXPECT_EQ(perftest::allocationCount() - before, 0u);
    EXPECT_GT(cellsVisited, 20) << "the hero did not really walk";
    // A zero count would prove little if the people had stood still, so at least one must have
    // left its home cell by the end.
    std::size_t moved = 0;
    for (const auto& who : session.currentLevel().characters())
        if (who->getPosition() != who->home()) ++moved;
    EXPECT_GT(moved, 0u) << "nobody wandered";
    closeGameLog();
    closeErrorLog();
}

}  // namespace
