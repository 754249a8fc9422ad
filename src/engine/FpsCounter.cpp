#include "engine/FpsCounter.h"

#include <cstdio>

#include "engine/Timers.h"

FpsCounter::FpsCounter(int colour) : colour(colour) {}

void FpsCounter::frameDone(BITMAP* dest) {
    if (getFpsTick() > 0) {
        ++secondCount;
        std::snprintf(buffer, sizeof buffer, "fps:%3d II sec:%3d", static_cast<int>(frameCount),
                      static_cast<int>(secondCount));
        // A tick landing between the test and this reset is lost: one short second.
        setFpsTick(0);
        frameCount = 0;
    }
    if (dest) textout_ex(dest, font, buffer, TEXT_X, TEXT_Y, colour, 0);
    ++frameCount;
}
