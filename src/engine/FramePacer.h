#pragma once
// Holds the frame loop to at most N frames a second by sleeping out the rest of
// each frame's share, so a game that needs 60 frames does not burn a whole core.
// A frame that ran late is not made up for with a burst of fast ones: the
// schedule restarts from now. With no limit it does nothing.
// [main thread only]
#include <chrono>
#include <cstdint>

class FramePacer {
  public:
    explicit FramePacer(std::int32_t framesPerSecond = 0);

    // Called once per frame, after the frame: sleeps until the next frame is due.
    void wait();
    bool isLimited() const { return period.count() > 0; }

  private:
    using Clock = std::chrono::steady_clock;
    Clock::duration period;
    Clock::time_point next;
};
