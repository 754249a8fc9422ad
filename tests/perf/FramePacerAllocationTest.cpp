// Pacing a frame allocates nothing: the wait runs once per frame of the loop.
#include <gtest/gtest.h>

#include <chrono>

#include "AllocationCounter.h"
#include "engine/FramePacer.h"

namespace {

// Quick waits: time moves on by the sleep alone.
class SkippingClock : public FrameClock {
  public:
    Clock::time_point now() override { return time; }
    void sleepUntil(Clock::time_point when) override { time = when; }
    Clock::time_point time{};
};

TEST(FramePacerAllocationTest, WaitingForTheNextFrameAllocatesNothing) {
    SkippingClock clock;
    for (int limit : {0, 60, 1000}) {
        SCOPED_TRACE(limit);
        FramePacer pacer(limit, clock);
        const std::size_t before = perftest::allocationCount();
        for (int frame = 0; frame < 1000; ++frame) pacer.wait();
        EXPECT_EQ(perftest::allocationCount(), before);
    }
    // The real clock too: its sleep is the one the game takes.
    FramePacer real(1000);
    const std::size_t before = perftest::allocationCount();
    for (int frame = 0; frame < 20; ++frame) real.wait();
    EXPECT_EQ(perftest::allocationCount(), before);
}

}  // namespace
