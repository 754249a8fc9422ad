// The frame limit sleeps out each frame's share and does not make up for a late
// frame with a burst. With the real clock only lower bounds on time are checked:
// a busy machine can make a wait longer, never shorter. With a clock of the
// test's own, the frames shown in a second are counted exactly.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/FramePacer.h"

namespace {

// Time that passes only when told: a frame's work moves it on, a sleep moves it
// to when the sleep ends.
class TestClock : public FrameClock {
  public:
    Clock::time_point now() override { return time; }
    void sleepUntil(Clock::time_point when) override {
        ++sleeps;
        if (when > time) time = when;
    }
    void pass(Clock::duration d) { time += d; }

    Clock::time_point time{std::chrono::hours(1)};
    int sleeps = 0;
};

// Runs frames of `work` each, as the loop does (the frame, then the wait), for
// `seconds`; the frames shown, counted once per second of the clock's time.
std::vector<int> framesShownPerSecond(std::int32_t limit, FrameClock::Clock::duration work,
                                      int seconds, TestClock& clock) {
    FramePacer pacer(limit, clock);
    const FrameClock::Clock::time_point start = clock.now();
    std::vector<int> shown(static_cast<std::size_t>(seconds), 0);
    for (;;) {
        clock.pass(work);  // the frame: shown when its work is done
        const auto second = std::chrono::duration_cast<std::chrono::seconds>(clock.now() - start);
        if (second.count() >= seconds) return shown;
        ++shown[static_cast<std::size_t>(second.count())];
        pacer.wait();
    }
}

TEST(FramePacerTest, FramesShownEachSecondAreHeldToTheLimit) {
    using std::chrono::microseconds;
    struct Case {
        const char* what;
        std::int32_t limit;
        microseconds work;  // of one frame
        int low, high;      // frames shown in each second
    };
    const Case cases[] = {
        {"60 with quick frames", 60, microseconds(300), 60, 61},
        {"60 with frames of 10 ms", 60, microseconds(10000), 60, 61},
        {"30", 30, microseconds(300), 30, 31},
        {"1", 1, microseconds(300), 1, 1},
        {"1000 with quick frames", 1000, microseconds(20), 1000, 1001},
        // Slower than the limit: every frame is shown as soon as it is done.
        {"60 with frames of 25 ms", 60, microseconds(25000), 39, 40},
        {"no limit", 0, microseconds(300), 3333, 3334},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestClock clock;
        for (int frames : framesShownPerSecond(c.limit, c.work, 5, clock)) {
            EXPECT_GE(frames, c.low);
            EXPECT_LE(frames, c.high);
        }
    }
}

TEST(FramePacerTest, WithoutALimitItNeverSleeps) {
    TestClock clock;
    framesShownPerSecond(0, std::chrono::microseconds(100), 2, clock);
    EXPECT_EQ(clock.sleeps, 0);
}

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

milliseconds since(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

TEST(FramePacerTest, OnlyAPositiveRateLimits) {
    EXPECT_FALSE(FramePacer().isLimited());
    EXPECT_FALSE(FramePacer(0).isLimited());
    EXPECT_FALSE(FramePacer(-5).isLimited());
    EXPECT_TRUE(FramePacer(1).isLimited());
    EXPECT_TRUE(FramePacer(1000).isLimited());
}

TEST(FramePacerTest, FramesAreHeldToTheirShareOfASecond) {
    FramePacer pacer(100);  // 10 ms a frame
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < 5; ++frame) pacer.wait();
    EXPECT_GE(since(start), milliseconds(49));
}

// After a frame that ran 100 ms over, a pacer that kept its old schedule would
// let the next ten frames through at once.
TEST(FramePacerTest, ALateFrameRestartsTheScheduleInsteadOfABurst) {
    FramePacer pacer(100);
    pacer.wait();
    std::this_thread::sleep_for(milliseconds(100));
    pacer.wait();  // late: returns at once and schedules the next frame from now
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < 3; ++frame) pacer.wait();
    EXPECT_GE(since(start), milliseconds(25));
}

}  // namespace
