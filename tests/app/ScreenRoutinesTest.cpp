#include <gtest/gtest.h>

#include "app/ScreenRoutines.h"
#include "support/Headless.h"

namespace {

class ScreenRoutinesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        tavotest::clearScreen();
    }

    void savePicture(const char* name) {
        tavotest::BitmapPtr picture = tavotest::makeBitmap(32, 16, 7);
        PALETTE pal;
        get_palette(pal);
        ASSERT_EQ(save_bmp(name, picture.get(), pal), 0);
    }

    tavotest::ScratchDir dir;
};

// Both failures return before anything reaches the screen; the title loaded
// first must not be left behind when the logo is missing (a leak checker run
// of this test would report it).
TEST_F(ScreenRoutinesTest, SplashWithoutItsPicturesReturnsMinusOneAndDrawsNothing) {
    EXPECT_EQ(showSplash(), -1);
    savePicture("pelmora.bmp");
    EXPECT_EQ(showSplash(), -1);
    EXPECT_EQ(tavotest::countPixels(screen, 0, 0, 640, 480, 0), 640 * 480);
}

TEST_F(ScreenRoutinesTest, SplashWithoutTheTitleDoesNotLoadTheLogo) {
    savePicture("korvu.bmp");
    EXPECT_EQ(showSplash(), -1);
    EXPECT_EQ(tavotest::countPixels(screen, 0, 0, 640, 480, 0), 640 * 480);
}

TEST_F(ScreenRoutinesTest, TestTextIsCentredOnTheDriversScreenSize) {
    // Without a graphics driver the screen size reads 0 by 0, so the text is
    // centred on (0, 0): only its right half lands on the bitmap.
    EXPECT_EQ(showTestText(), 0);
    const int white = 2;  // in the test palette
    EXPECT_GT(tavotest::countPixels(screen, 0, 0, 48, 8, white), 0);
    EXPECT_EQ(tavotest::countPixels(screen, 48, 0, 592, 480, white), 0);
}

}  // namespace
