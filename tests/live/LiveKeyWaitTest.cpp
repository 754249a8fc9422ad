// The start-up key wait with the library's real keyboard, in a private X display:
// a key ends it and is read; a stop request ends it too, from the stop watcher's
// thread, and leaves the key buffer alone. The wait runs on the main thread as in
// the game; a helper thread makes the request and, should the wait outlive a
// generous deadline, ends it with a key press so that the test fails instead of
// hanging.
#include <allegro.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "app/KeyWait.h"
#include "app/StopWatcher.h"
#include "app/VideoSystem.h"
#include "engine/StopRequest.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto DEADLINE = std::chrono::seconds(20);
// Long enough that a wait which does not wait has ended by then on any machine.
constexpr auto STILL_WAITING_AFTER = std::chrono::milliseconds(200);

struct Outcome {
    bool waitedForTheRequest;  // the wait had not ended before the request was made
    bool endedByItself;        // no rescue key was needed
};

// Waits for a key or a stop on this thread while another one, once the wait has
// had time to end on its own, presses the close button (which the watcher turns
// into a request) if `closeDuringTheWait`.
Outcome waitWith(bool closeDuringTheWait) {
    std::atomic<bool> waiting{true};
    Outcome outcome{false, true};
    std::thread helper([&] {
        std::this_thread::sleep_for(STILL_WAITING_AFTER);
        if (closeDuringTheWait) {
            outcome.waitedForTheRequest = waiting.load();
            StopWatcher::closeButtonPressed();
        }
        const auto deadline = Clock::now() + DEADLINE;
        while (waiting.load() && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!waiting.load()) return;
        outcome.endedByItself = false;
        simulate_keypress(KEY_F12 << 8);
    });
    waitForKeyOrStop();
    waiting.store(false);
    helper.join();
    return outcome;
}

TEST(LiveKeyWaitTest, AKeyOrAStopRequestEndsTheWaitAndOnlyAKeyIsRead) {
    StopWatcher watcher;
    VideoSystem video;
    ASSERT_NE(keyboard_driver, nullptr);
    watcher.watchWindow();
    struct Case {
        const char* name;
        bool keyFirst;
        bool requestFirst;
        bool closeDuringTheWait;
        bool stopRequested;
    } cases[] = {
        {"a key already pressed", true, false, false, false},
        {"a request already made", false, true, false, true},
        {"the close button during the wait", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearStopRequest();
        clear_keybuf();
        if (c.keyFirst) simulate_keypress(KEY_SPACE << 8 | ' ');
        if (c.requestFirst) requestStop(SIGTERM);
        const Outcome outcome = waitWith(c.closeDuringTheWait);
        EXPECT_TRUE(outcome.endedByItself) << "the wait did not end until a key was pressed";
        if (c.closeDuringTheWait) {
            EXPECT_TRUE(outcome.waitedForTheRequest) << "the wait ended before anything came";
        }
        EXPECT_EQ(isStopRequested(), c.stopRequested);
        EXPECT_FALSE(keypressed()) << "a key is left in the buffer, or one was put there";
    }
    watcher.unwatchWindow();
    clearStopRequest();
}

}  // namespace
