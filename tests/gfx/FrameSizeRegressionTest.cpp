// Frame sizes come from game.ini unchecked, so a sprite set must survive any
// 32-bit value. Found by fuzz_game_world; its input is in
// fuzz/corpus/fuzz_game_world/huge_frames.
#include <gtest/gtest.h>

#include <climits>

#include "Pictures.h"
#include "gfx/SpriteSet.h"
#include "support/Headless.h"
#include "world/Being.h"

namespace {

// Fault: drawBottomAligned computed y - cellH before looking at the cell, and with
// a frame height of -2147483647 that subtraction overflowed (undefined behaviour,
// reported by the sanitizer build) on the hero's every draw.
TEST(FrameSizeRegressionTest, FrameHeightNearMinusTwoToThe31DrawsNothingWithoutOverflow) {
    tavotest::useHeadlessAllegro();
    tavotest::BitmapPtr sheet = gfxtest::patternSheet(192, 32);
    tavotest::BitmapPtr dest = tavotest::makeBitmap(64, 64, 0);
    for (int height : {INT_MIN, INT_MIN + 1, -2147483647 + 48}) {
        SCOPED_TRACE(height);
        SpriteSet sprites(sheet.get(), 16, height);

        EXPECT_EQ(sprites.drawBottomAligned(dest.get(), 7, 0, 0, 48), -2);
        Being hero;
        EXPECT_EQ(hero.draw(dest.get(), &sprites, 16, 16), 0);
        EXPECT_EQ(tavotest::countPixels(dest.get(), 0, 0, 64, 64, 0), 64 * 64);
    }
}

}  // namespace
