/*
 * Counts frames and redraws the text each frame, rebuilding it only when the timer has ticked.
 */
#include "engine/FpsCounter.h"

#include <cstdio>

#include "engine/Timers.h"

FpsCounter::FpsCounter(int colour) : colour(colour) {}

void FpsCounter::frameDone(BITMAP* dest) {
    if (takeFpsTicks() > 0) {
        ++secondCount;
        std::snprintf(buffer, sizeof buffer, "fps:%3d II sec:%3d", static_cast<int>(frameCount),
                      static_cast<int>(secondCount));
        // The frame that saw the tick is counted below, so it belongs to the new second.
        frameCount = 0;
        if (clearsLeftovers) textWidth = text_length(font, buffer);
    }
    if (dest) draw(dest);
    ++frameCount;
}

void FpsCounter::draw(BITMAP* dest) {
    textout_ex(dest, font, buffer, TEXT_X, TEXT_Y, colour, 0);
    if (!clearsLeftovers) return;
    if (textWidth < drawnWidth) {
        // rectfill includes both corners, hence the -1: width 160 after 168 clears columns 640 to
        // 647.
        rectfill(dest, TEXT_X + textWidth, TEXT_Y, TEXT_X + drawnWidth - 1,
                 TEXT_Y + text_height(font) - 1, 0);
    }
    drawnWidth = textWidth;
}
