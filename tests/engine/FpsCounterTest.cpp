#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/FpsCounter.h"
#include "engine/Timers.h"
#include "support/Headless.h"

namespace {

constexpr int SALMON = 4;  // in the test palette

class FpsCounterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        tavotest::clearScreen();
        setFpsTick(0);
    }
    int salmonAtText() { return tavotest::countPixels(screen, 480, 0, 160, 8, SALMON); }
};

TEST_F(FpsCounterTest, NothingIsShownBeforeTheFirstSecond) {
    FpsCounter fps(SALMON);
    for (int i = 0; i < 5; ++i) fps.frameDone(screen);
    EXPECT_STREQ(fps.text(), "");
    EXPECT_EQ(salmonAtText(), 0);
    EXPECT_EQ(fps.frames(), 5);
}

TEST_F(FpsCounterTest, EachTickShowsTheFramesSinceTheLastOne) {
    FpsCounter fps(SALMON);
    for (int i = 0; i < 42; ++i) fps.frameDone(screen);
    setFpsTick(1);
    fps.frameDone(screen);
    EXPECT_STREQ(fps.text(), "fps: 42 II sec:  1");
    EXPECT_EQ(getFpsTick(), 0);
    EXPECT_GT(salmonAtText(), 0);
    EXPECT_EQ(fps.frames(), 1);  // the frame that showed the text is the first of the next second
}

TEST_F(FpsCounterTest, PiledUpTicksCountAsOneSecond) {
    FpsCounter fps(SALMON);
    fps.frameDone(screen);
    setFpsTick(3);
    fps.frameDone(screen);
    EXPECT_EQ(fps.seconds(), 1);
    EXPECT_EQ(getFpsTick(), 0);
    EXPECT_STREQ(fps.text(), "fps:  1 II sec:  1");
}

TEST_F(FpsCounterTest, TextIsDrawnInTheTopRightCornerWithTheLibraryFont) {
    FpsCounter fps(SALMON);
    setFpsTick(1);
    fps.frameDone(screen);
    tavotest::BitmapPtr expected = tavotest::makeBitmap(640, 480);
    textout_ex(expected.get(), font, "fps:  0 II sec:  1", 480, 0, SALMON, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 470; x < 640; ++x) {
            ASSERT_EQ(getpixel(screen, x, y), getpixel(expected.get(), x, y)) << x << "," << y;
        }
    }
}

// 1000 frames in one second, 999 in the next: the second text is a character
// shorter. On a screen nothing paints between frames, the counter that was told
// so clears the last character of the longer text; left alone, it stays (the
// built-in field paints its picture there every frame).
TEST_F(FpsCounterTest, AShorterTextLeavesNothingOfTheLongerOneWhereToldTo) {
    for (const bool clears : {false, true}) {
        SCOPED_TRACE(clears ? "clearing" : "not clearing");
        tavotest::clearScreen();
        FpsCounter fps(SALMON);
        if (clears) fps.clearWhatAShorterTextLeaves();
        // The frame that shows a text is the first of the next second.
        for (const int framesBeforeTheTick : {1000, 998}) {
            for (int i = 0; i < framesBeforeTheTick; ++i) fps.frameDone(nullptr);
            setFpsTick(1);
            fps.frameDone(screen);
        }
        ASSERT_STREQ(fps.text(), "fps:999 II sec:  2");
        const int tailX = 480 + 18 * 8;  // the 19th character of "fps:1000 II sec:  1"
        EXPECT_EQ(tavotest::countPixels(screen, tailX, 0, 8, 8, SALMON) > 0, !clears);
        tavotest::BitmapPtr expected = tavotest::makeBitmap(640, 480);
        textout_ex(expected.get(), font, fps.text(), 480, 0, SALMON, 0);
        if (clears) {
            for (int y = 0; y < 8; ++y) {
                for (int x = 480; x < 640; ++x) {
                    ASSERT_EQ(getpixel(screen, x, y), getpixel(expected.get(), x, y))
                        << x << "," << y;
                }
            }
        }
    }
}

TEST_F(FpsCounterTest, NullTargetOnlyCounts) {
    FpsCounter fps(SALMON);
    setFpsTick(1);
    fps.frameDone(nullptr);
    EXPECT_EQ(fps.seconds(), 1);
    EXPECT_EQ(fps.frames(), 1);
}

// The timer thread adds ticks while the frame loop takes them: every tick is
// taken exactly once, none wiped by a reset that comes after a read.
TEST(FpsTicks, TakingWhileTheTimerTicksLosesNoTick) {
    constexpr std::int32_t TICKS = 2000000;
    setFpsTick(0);
    std::atomic<bool> done{false};
    std::thread timer([&done] {
        for (std::int32_t i = 0; i < TICKS; ++i) fpsTIMER();
        done.store(true);
    });
    std::int64_t taken = 0;
    while (!done.load()) taken += takeFpsTicks();
    timer.join();
    taken += takeFpsTicks();
    EXPECT_EQ(taken, TICKS);
    EXPECT_EQ(getFpsTick(), 0);
}

}  // namespace
