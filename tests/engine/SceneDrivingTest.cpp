// The engine with a scene of its own: every frame reaches the scene the same way,
// whatever it is, and the engine keeps only what is its own (Esc, the fixed keys,
// the queue). The scene here records what reached it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/FpsCounter.h"
#include "engine/GameEngine.h"
#include "engine/Scene.h"
#include "engine/StopRequest.h"
#include "log/Logs.h"
#include "support/Headless.h"

namespace {

struct Record {
    std::vector<std::string> calls;
    std::vector<Message> delivered;
};

// Takes Space (used), queues a move for the key D, leaves every other key.
class RecordingScene : public Scene {
  public:
    explicit RecordingScene(Record& into) : record(into) {}
    KeyUse takeKey(int key, Message& message) override {
        record.calls.push_back("key");
        if ((key >> 8) == KEY_SPACE) return KeyUse::Used;
        if ((key >> 8) != KEY_D) return KeyUse::Unclaimed;
        message = Message{MSG_MOVE, 42, &record, nullptr};
        return KeyUse::Queued;
    }
    void deliverMove(const Message& move) override {
        record.calls.push_back("move");
        record.delivered.push_back(move);
    }
    void update(std::uint32_t) override { record.calls.push_back("update"); }
    void draw() override { record.calls.push_back("draw"); }
    void show() override { record.calls.push_back("show"); }

  private:
    Record& record;
};

// The library without a display and timers that are only counted; set up before
// the engine that installs them.
struct HeadlessSetUp {
    HeadlessSetUp() {
        tavotest::useHeadlessAllegro();
        clearStopRequest();
        GameEngine::timerInstaller = [](void (*)(), int) { return 0; };
        openGameLog();
    }
    ~HeadlessSetUp() { closeGameLog(); }
};

class SceneDrivingTest : public ::testing::Test {
  protected:
    tavotest::ScratchDir dir;
    HeadlessSetUp library;
    Record record;
    GameEngine engine{std::make_unique<RecordingScene>(record)};
    FpsCounter fps{1};
};

TEST_F(SceneDrivingTest, AFrameUpdatesDrawsAndShowsTheSceneInThatOrder) {
    engine.runFrame(fps);
    EXPECT_EQ(record.calls, (std::vector<std::string>{"update", "draw", "show"}));
    EXPECT_EQ(engine.getMapCount(), 0);
    EXPECT_EQ(engine.getGraphicEngineCount(), 0);
}

TEST_F(SceneDrivingTest, WhatTheSceneDoesWithAKeyDecidesWhatTheEngineDoes) {
    engine.handleKey(KEY_SPACE << 8 | ' ');  // used: nothing queued
    EXPECT_TRUE(engine.getQueue().isEmpty());

    engine.handleKey(KEY_D << 8 | 'd');  // queued, and delivered to the scene
    ASSERT_EQ(engine.getQueue().getCount(), 1);
    engine.dispatchMessage();
    ASSERT_EQ(record.delivered.size(), 1u);
    EXPECT_EQ(record.delivered[0].param, 42);
    EXPECT_EQ(record.delivered[0].context, &record);

    engine.handleKey(KEY_X << 8 | 'x');  // unclaimed: the engine's own XCHAR
    engine.dispatchMessage();
    EXPECT_EQ(record.delivered.size(), 1u);
    gameLog.flush();
    EXPECT_NE(dir.read("tavo.log").find("XCHAR message queued\nXCHAR message caught\n"),
              std::string::npos);

    // The arrows are the scene's first; unclaimed, with no field to walk on they
    // travel as any other key.
    engine.handleKey(KEY_LEFT << 8);
    EXPECT_EQ(engine.getCurrentMessage().type, MSG_XCHAR);

    engine.handleKey(KEY_ESC << 8 | 27);
    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(record.calls, (std::vector<std::string>{"key", "key", "move", "key", "key", "key"}));
}

}  // namespace
