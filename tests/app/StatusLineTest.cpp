#include <gtest/gtest.h>

#include <string>

#include "app/StatusLine.h"
#include "support/Headless.h"

namespace {

using tavotest::countPixels;

constexpr int BLACK = 0;
constexpr int YELLOW = 1;
constexpr int WHITE = 2;
constexpr int RED = 3;
constexpr int FONT_SIZE = 8;  // the library's default font is 8x8

class StatusLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        tavotest::clearScreen();
        statusLine = 0;
    }
    void TearDown() override { screen = tavotest::testScreen(); }

    static BITMAP* canvas() { return tavotest::testScreen(); }
    static int onScreen(int colour) { return countPixels(canvas(), 0, 0, 640, 480, colour); }
};

TEST_F(StatusLineTest, DrawsAtTenTimesTheLineNumberAndAdvances) {
    statusLine = 4;
    printStatusLine("Hello", makecol(255, 255, 0));
    EXPECT_EQ(statusLine, 5);
    const int inLine = countPixels(canvas(), 0, 40, 5 * FONT_SIZE, FONT_SIZE, YELLOW);
    EXPECT_GT(inLine, 20);
    EXPECT_EQ(onScreen(YELLOW), inLine);
}

TEST_F(StatusLineTest, SuccessiveLinesStackDownwardInTheirOwnColours) {
    printStatusLine("AAAA", makecol(255, 255, 0));
    printStatusLine("BBBB", makecol(255, 255, 255));
    printStatusLine("CCCC", makecol(255, 0, 0));
    EXPECT_EQ(statusLine, 3);
    const struct {
        int colour;
        int y;
    } lines[] = {{YELLOW, 0}, {WHITE, 10}, {RED, 20}};
    for (const auto& line : lines) {
        const int inLine = countPixels(canvas(), 0, line.y, 4 * FONT_SIZE, FONT_SIZE, line.colour);
        EXPECT_GT(inLine, 10) << "colour " << line.colour;
        EXPECT_EQ(onScreen(line.colour), inLine) << "colour " << line.colour;
    }
}

// textout paints the background of each character cell in colour 0.
TEST_F(StatusLineTest, TextBackgroundIsOpaqueColourZero) {
    clear_to_color(canvas(), WHITE);
    printStatusLine("I", makecol(255, 255, 0));
    const int cell = FONT_SIZE * FONT_SIZE;
    EXPECT_EQ(countPixels(canvas(), 0, 0, FONT_SIZE, FONT_SIZE, BLACK) +
                  countPixels(canvas(), 0, 0, FONT_SIZE, FONT_SIZE, YELLOW),
              cell);
    EXPECT_EQ(countPixels(canvas(), FONT_SIZE, 0, 632, 480, WHITE), 632 * 480);
}

TEST_F(StatusLineTest, WithNoScreenNothingIsDrawnButTheLineCounts) {
    screen = nullptr;
    statusLine = 2;
    printStatusLine("nothing to see", makecol(255, 255, 0));
    EXPECT_EQ(statusLine, 3);
    EXPECT_EQ(onScreen(BLACK), 640 * 480);
}

// The text drawn for a long line, read back as the character cells that differ
// from a reference rendering of the expected text.
TEST_F(StatusLineTest, TextWiderThanTheScreenIsCutToFitAndEndsInDots) {
    const std::string longText(200, 'W');
    printStatusLine(longText.c_str(), makecol(255, 255, 0));
    EXPECT_EQ(statusLine, 1);

    // 640 pixels hold 80 characters: 77 of the text and "...".
    const std::string expected = std::string(77, 'W') + "...";
    auto reference = tavotest::makeBitmap(640, 480, BLACK);
    textout_ex(reference.get(), font, expected.c_str(), 0, 0, YELLOW, BLACK);
    for (int y = 0; y < FONT_SIZE; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(getpixel(canvas(), x, y), getpixel(reference.get(), x, y))
                << "at " << x << "," << y;
        }
    }
    EXPECT_GT(countPixels(canvas(), 640 - 3 * FONT_SIZE, 0, 3 * FONT_SIZE, FONT_SIZE, YELLOW), 0);
    EXPECT_EQ(countPixels(canvas(), 0, FONT_SIZE, 640, 480 - FONT_SIZE, YELLOW), 0);
}

TEST_F(StatusLineTest, TextThatExactlyFitsIsDrawnWhole) {
    const std::string exact(80, 'M');
    printStatusLine(exact.c_str(), makecol(255, 255, 0));
    auto reference = tavotest::makeBitmap(640, 8, BLACK);
    textout_ex(reference.get(), font, exact.c_str(), 0, 0, YELLOW, BLACK);
    for (int x = 0; x < 640; ++x) {
        for (int y = 0; y < FONT_SIZE; ++y) {
            ASSERT_EQ(getpixel(canvas(), x, y), getpixel(reference.get(), x, y))
                << "at " << x << "," << y;
        }
    }
}

// A narrow screen and a text far longer than any working buffer: the cut must
// stay inside its buffer and the result must still fit the screen.
TEST_F(StatusLineTest, VeryLongTextOnNarrowScreenIsCutWithoutOverrun) {
    auto narrow = tavotest::makeBitmap(100, 40, BLACK);
    screen = narrow.get();
    const std::string huge(100000, 'x');
    printStatusLine(huge.c_str(), makecol(255, 255, 0));
    screen = tavotest::testScreen();

    // 100 pixels hold 12 whole characters: 9 of the text and "...".
    auto reference = tavotest::makeBitmap(100, 40, BLACK);
    textout_ex(reference.get(), font, "xxxxxxxxx...", 0, 0, YELLOW, BLACK);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(getpixel(narrow.get(), x, y), getpixel(reference.get(), x, y))
                << "at " << x << "," << y;
        }
    }
    EXPECT_EQ(statusLine, 1);
}

// Even the dots do not fit: the cut must stop at an empty text, not run on.
TEST_F(StatusLineTest, ScreenNarrowerThanTheDotsGetsTheDotsAlone) {
    auto tiny = tavotest::makeBitmap(10, 10, WHITE);
    screen = tiny.get();
    printStatusLine("too long for this", makecol(255, 255, 0));
    screen = tavotest::testScreen();
    EXPECT_EQ(statusLine, 1);
    auto reference = tavotest::makeBitmap(10, 10, WHITE);
    textout_ex(reference.get(), font, "...", 0, 0, YELLOW, BLACK);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            ASSERT_EQ(getpixel(tiny.get(), x, y), getpixel(reference.get(), x, y))
                << "at " << x << "," << y;
        }
    }
}

}  // namespace
