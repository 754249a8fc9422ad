#pragma once
// Holds the frame loop to at most N frames a second by sleeping out the rest of
// each frame's share, so a game that needs 60 frames does not burn a whole core.
// A frame that ran late is not made up for with a burst of fast ones: the
// schedule restarts from now. With no limit it does nothing.
// It only paces the main loop: the timers, and with them the game's clock, run
// on as before; nothing is allocated after construction.
// [main thread only]
#include <cstdint>

#include "engine/FrameClock.h"

class FramePacer {
  public:
    // `clock` is borrowed and must outlive the pacer.
    explicit FramePacer(std::int32_t framesPerSecond = 0, FrameClock& clock = FrameClock::steady());

    // Called once per frame, after the frame: sleeps until the next frame is due.
    void wait();
    bool isLimited() const { return period.count() > 0; }

  private:
    using Clock = FrameClock::Clock;
    FrameClock& clock;
    Clock::duration period;
    Clock::time_point next;
};
