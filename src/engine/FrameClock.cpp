/*
 * Supplies the real clock and sleep behind one shared object, built on the first call to steady().
 */
#include "engine/FrameClock.h"

#include <thread>

namespace {

class SteadyFrameClock : public FrameClock {
  public:
    Clock::time_point now() override { return Clock::now(); }
    void sleepUntil(Clock::time_point when) override { std::this_thread::sleep_until(when); }
};

}  // namespace

FrameClock& FrameClock::steady() {
    static SteadyFrameClock clock;
    return clock;
}
