#include "engine/FramePacer.h"

#include <thread>

FramePacer::FramePacer(std::int32_t framesPerSecond)
    : period(framesPerSecond > 0
                 ? std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
                       framesPerSecond
                 : Clock::duration::zero()),
      next(Clock::now() + period) {}

void FramePacer::wait() {
    if (!isLimited()) return;
    const Clock::time_point now = Clock::now();
    if (now >= next) {
        next = now + period;
        return;
    }
    std::this_thread::sleep_until(next);
    next += period;
}
