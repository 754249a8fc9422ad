#pragma once
// Where the frame pacer reads the time and how it waits: the steady clock and a
// sleep of the calling thread, or a test's own clock. Never the library's
// timers: those keep the game's time and are not paced.
#include <chrono>

class FrameClock {
  public:
    using Clock = std::chrono::steady_clock;
    virtual ~FrameClock() = default;
    virtual Clock::time_point now() = 0;
    virtual void sleepUntil(Clock::time_point when) = 0;

    // The steady clock and std::this_thread::sleep_until; one for the process.
    static FrameClock& steady();
};
