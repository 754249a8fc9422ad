// The stop signals and the close button, seen from the request they leave. This
// test program runs no thread of its own beside the watcher, so a signal sent to
// the process can only reach the watcher's signalfd (or kill the test).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "app/StopWatcher.h"
#include "engine/StopRequest.h"
#include "support/Headless.h"

namespace {

using Clock = std::chrono::steady_clock;

// True once `done` holds; false when a generous deadline passed first.
bool waitFor(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool isBlockedHere(int signalNumber) {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, signalNumber) == 1;
}

class StopWatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        clearStopRequest();
        clear_keybuf();
    }
    void TearDown() override { clearStopRequest(); }
};

TEST_F(StopWatcherTest, EachStopSignalBecomesARequestAndItsExitStatus) {
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        clearStopRequest();
        StopWatcher watcher;
        EXPECT_EQ(StopWatcher::exitStatus(), 0);
        ASSERT_EQ(kill(getpid(), signalNumber), 0);
        ASSERT_TRUE(waitFor(isStopRequested));
        EXPECT_EQ(stopSignal(), signalNumber);
        EXPECT_EQ(StopWatcher::exitStatus(), 128 + signalNumber);
    }
}

TEST_F(StopWatcherTest, CloseButtonRequestsAStopWithStatusZero) {
    StopWatcher watcher;
    watcher.watchWindow();
    StopWatcher::closeButtonPressed();
    ASSERT_TRUE(waitFor(isStopRequested));
    EXPECT_EQ(stopSignal(), 0);
    EXPECT_EQ(StopWatcher::exitStatus(), 0);
    watcher.unwatchWindow();
}

TEST_F(StopWatcherTest, ASignalIgnoredAtStartStaysIgnored) {
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGHUP, &ignore, &previous), 0);
    {
        StopWatcher watcher;
        EXPECT_FALSE(isBlockedHere(SIGHUP));
        ASSERT_EQ(kill(getpid(), SIGHUP), 0);  // dropped by the kernel at once
        ASSERT_EQ(kill(getpid(), SIGTERM), 0);
        ASSERT_TRUE(waitFor(isStopRequested));
        EXPECT_EQ(stopSignal(), SIGTERM);
    }
    sigaction(SIGHUP, &previous, nullptr);
}

TEST_F(StopWatcherTest, SignalsAreBlockedWhileWatchedAndUnblockedAfter) {
    {
        StopWatcher watcher;
        for (int s : {SIGTERM, SIGINT, SIGHUP}) EXPECT_TRUE(isBlockedHere(s)) << s;
    }
    for (int s : {SIGTERM, SIGINT, SIGHUP}) EXPECT_FALSE(isBlockedHere(s)) << s;
}

// The start-up key waits see a request by reading it (app/KeyWait.h), so the
// watcher has no business with the library's keyboard: whenever a request comes
// and whatever makes it, the key buffer stays as it was. Each watcher is joined
// before the buffer is looked at, so whatever it would have pressed is there.
TEST_F(StopWatcherTest, ARequestLeavesTheKeyBufferAlone) {
    enum class When { BeforeWatching, WhileWatched, AfterUnwatching };
    struct Case {
        const char* name;
        When when;
        bool closeButton;
    } cases[] = {
        {"signal before watching", When::BeforeWatching, false},
        {"signal while watched", When::WhileWatched, false},
        {"close button while watched", When::WhileWatched, true},
        {"signal after unwatching", When::AfterUnwatching, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearStopRequest();
        clear_keybuf();
        std::optional<StopWatcher> watcher;
        watcher.emplace();
        const auto ask = [&c] {
            if (c.closeButton) {
                StopWatcher::closeButtonPressed();
            } else {
                ASSERT_EQ(kill(getpid(), SIGINT), 0);
            }
            ASSERT_TRUE(waitFor(isStopRequested));
        };
        if (c.when == When::BeforeWatching) ask();
        watcher->watchWindow();
        if (c.when == When::WhileWatched) ask();
        if (c.when == When::AfterUnwatching) {
            watcher->unwatchWindow();
            ask();
        }
        watcher.reset();
        EXPECT_TRUE(isStopRequested());
        EXPECT_FALSE(keypressed());
    }
}

}  // namespace
