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

// The map's start-up wait reads only keys: a request made while the keyboard is
// watched leaves an Esc press for it, whether it came before or after.
TEST_F(StopWatcherTest, ARequestWakesTheKeyWaitWithEsc) {
    struct Case {
        const char* name;
        bool signalFirst;
    } cases[] = {{"signal while watched", false}, {"signal before watching", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearStopRequest();
        clear_keybuf();
        StopWatcher watcher;
        if (c.signalFirst) {
            ASSERT_EQ(kill(getpid(), SIGINT), 0);
            ASSERT_TRUE(waitFor(isStopRequested));
            EXPECT_FALSE(keypressed());  // nothing is pressed before the keyboard is there
        }
        watcher.watchWindow();
        if (!c.signalFirst) {
            ASSERT_EQ(kill(getpid(), SIGINT), 0);
        }
        EXPECT_TRUE(waitFor([] { return keypressed() != 0; }));
        watcher.unwatchWindow();
    }
}

TEST_F(StopWatcherTest, NoKeyIsPressedOnceTheWindowIsUnwatched) {
    std::optional<StopWatcher> watcher;
    watcher.emplace();
    watcher->watchWindow();
    watcher->unwatchWindow();
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    ASSERT_TRUE(waitFor(isStopRequested));
    watcher.reset();  // joined: whatever it would have pressed is pressed by now
    EXPECT_FALSE(keypressed());
}

}  // namespace
