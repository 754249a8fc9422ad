// The frame loop with the library's own timer thread running beside it: the real
// video system in a private X display, the real engine with its two timers
// installed by install_int, keys fed through the library's keyboard buffer. The
// timer callbacks advance the counters on their thread while the main thread
// reads them every frame; a thread sanitizer build watches the two meet.
#include <allegro.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/VideoSystem.h"
#include "engine/FpsCounter.h"
#include "engine/GameEngine.h"
#include "engine/Timers.h"
#include "player/Player.h"
#include "support/Headless.h"
#include "world/Being.h"

namespace {

using Clock = std::chrono::steady_clock;

// Generous: the loop normally needs well under a second for each wait.
constexpr auto DEADLINE = std::chrono::seconds(20);

void copyPictures(const std::string& into) {
    const char* runDir = std::getenv("TAVO_RUN_DIR");
    ASSERT_NE(runDir, nullptr) << "TAVO_RUN_DIR names the folder with the game's pictures";
    for (const char* name : {"colorpal.pcx", "tilepal.pcx", "npc.pcx"}) {
        std::filesystem::copy_file(std::filesystem::path(runDir) / name,
                                   std::filesystem::path(into) / name);
    }
}

// Runs frames until `done` holds; false when the deadline passed first.
bool runFramesUntil(GameEngine& engine, FpsCounter& fps, const std::function<bool()>& done) {
    const auto deadline = Clock::now() + DEADLINE;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        engine.runFrame(fps);
        rest(1);
    }
    return true;
}

TEST(LiveFrameLoopTest, TimerThreadDrivesTheFpsTextAndAStepToItsEndBesideTheLoop) {
    tavotest::ScratchDir dir;
    copyPictures(dir.path());
    VideoSystem video;
    simulate_keypress(KEY_SPACE << 8 | ' ');  // the map's start-up wait
    GameEngine engine;
    ASSERT_EQ(engine.getPlayerCount(), 1);
    Being* hero = engine.getPlayer(0)->getHero();
    ASSERT_EQ(hero->getPosition(), (Point{2, 2}));
    FpsCounter fps(makecol(255, 100, 100));

    // The one-second timer: the text appears once its thread has ticked.
    ASSERT_TRUE(runFramesUntil(engine, fps, [&] { return fps.seconds() > 0; }))
        << "no fpsTIMER tick reached the frame loop";
    EXPECT_NE(std::string(fps.text()), "");

    // A step: its four phases are timed from animTicks alone, so it can only end
    // when the millisecond timer has advanced the counter past four phases.
    const std::uint32_t before = getAnimTicks();
    simulate_keypress(KEY_RIGHT << 8);
    ASSERT_TRUE(runFramesUntil(engine, fps, [&] { return hero->isMoving() == 1; }));
    ASSERT_TRUE(runFramesUntil(engine, fps, [&] { return hero->isMoving() == 0; }))
        << "the step's animation did not end; animTicks went from " << before << " to "
        << getAnimTicks();
    EXPECT_GT(getAnimTicks() - before, 4u * 125u);
    EXPECT_EQ(hero->getPosition(), (Point{3, 2}));
    EXPECT_EQ(hero->getOffset(), (Point{0, 0}));
    EXPECT_EQ(hero->getFrame(), 4);

    // Esc ends the loop within its frame, with the timers still running; it is
    // Esc that ended it, not a stop request.
    simulate_keypress(KEY_ESC << 8 | 27);
    EXPECT_EQ(engine.run(), GameEngine::ENDED_BY_ESC);
    EXPECT_FALSE(engine.isRunning());
}

}  // namespace
