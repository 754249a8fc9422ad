/*
 * Sleeps until a due time that moves on by one period per frame.
 */
#include "engine/FramePacer.h"

FramePacer::FramePacer(std::int32_t framesPerSecond, FrameClock& clock)
    : clock(clock),
      period(framesPerSecond > 0
                 ? std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
                       framesPerSecond
                 : Clock::duration::zero()),
      next(clock.now() + period) {}

void FramePacer::wait() {
    if (!isLimited()) return;
    const Clock::time_point now = clock.now();
    // With a 10 ms period and next at 100, arriving at 103 sets next to 113.
    if (now >= next) {
        next = now + period;
        return;
    }
    clock.sleepUntil(next);
    // Counting from the due time, not the waking time, keeps oversleep from adding up.
    next += period;
}
