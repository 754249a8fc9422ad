#include "engine/FpsCounter.h"

#include <cstdio>

#include "engine/Timers.h"

FpsCounter::FpsCounter(int colour) : colour(colour) {}

void FpsCounter::frameDone(BITMAP* dest) {
    if (takeFpsTicks() > 0) {
        ++secondCount;
        std::snprintf(buffer, sizeof buffer, "fps:%3d II sec:%3d", static_cast<int>(frameCount),
                      static_cast<int>(secondCount));
        frameCount = 0;
    }
    if (dest) textout_ex(dest, font, buffer, TEXT_X, TEXT_Y, colour, 0);
    ++frameCount;
}
