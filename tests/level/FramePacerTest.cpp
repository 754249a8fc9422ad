// The frame limit sleeps out each frame's share and does not make up for a late
// frame with a burst. Only lower bounds on time are checked: a busy machine can
// make a wait longer, never shorter.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/FramePacer.h"

namespace {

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
