// The notice above the map picture: where its text goes, and what it never covers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FpsCounter.h"
#include "session/TopRowNotice.h"
#include "support/Headless.h"

namespace {

constexpr int ROW = 8;

// Pixels that are not 0 in the rectangle (x, y, w, h).
int inked(BITMAP* bmp, int x, int y, int w, int h) {
    return w * h - tavotest::countPixels(bmp, x, y, w, h, 0);
}

// True when row `row` of `shown` holds exactly `text` drawn from its left edge.
bool rowShows(BITMAP* shown, int row, const std::string& text, int colour) {
    tavotest::BitmapPtr expected = tavotest::makeBitmap(shown->w, ROW);
    textout_ex(expected.get(), font, text.c_str(), 0, 0, colour, 0);
    for (int y = 0; y < ROW; ++y)
        for (int x = 0; x < TopRowNotice::WIDTH; ++x)
            if (getpixel(shown, x, row * ROW + y) != getpixel(expected.get(), x, y)) return false;
    return true;
}

std::string repeat(const std::string& piece, int n) {
    std::string all;
    for (int i = 0; i < n; ++i) all += piece;
    return all;
}

class TopRowNoticeTest : public ::testing::Test {
  protected:
    TopRowNoticeTest() { tavotest::useHeadlessAllegro(); }
    tavotest::BitmapPtr screenLike = tavotest::makeBitmap(640, 480);
    int colour = makecol(255, 80, 80);
};

// However long the text, it stays in the rows above the picture and clear of the
// fps text, and the fps text drawn over it afterwards leaves it whole.
TEST_F(TopRowNoticeTest, ALongTextStaysLeftOfTheFpsTextAndAboveThePicture) {
    const std::vector<std::string> texts = {
        repeat("word ", 200),
        repeat("W", 600),
        "maps/" + repeat("very_long_folder_name/", 20) + "village.tmx:12: XML error",
        repeat("\xc3\xa9", 300),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        clear_bitmap(screenLike.get());
        TopRowNotice notice;
        notice.set(text);
        notice.show(screenLike.get());
        EXPECT_GT(inked(screenLike.get(), 0, 0, TopRowNotice::WIDTH, 4 * ROW), 0);
        EXPECT_EQ(inked(screenLike.get(), FpsCounter::TEXT_X - TopRowNotice::GAP, 0,
                        640 - FpsCounter::TEXT_X + TopRowNotice::GAP, 4 * ROW),
                  0)
            << "the text reaches the fps text";
        EXPECT_EQ(inked(screenLike.get(), 0, 4 * ROW, 640, 480 - 4 * ROW), 0)
            << "the text reaches into the picture";
    }
}

// Rows break at spaces, and a character of more than one byte is never cut in
// two: each row shows whole characters, the next row goes on where it stopped.
TEST_F(TopRowNoticeTest, RowsBreakBetweenWordsAndBetweenWholeCharacters) {
    const int perRow = TopRowNotice::WIDTH / 8;  // the font's glyphs are 8 wide
    const std::string e = "\xc3\xa9";            // one character, two bytes
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"words that end at the row's end",
         repeat("abcdefghi ", 9),
         {repeat("abcdefghi ", 5) + "abcdefghi", repeat("abcdefghi ", 3)}},
        {"a word that would be split moves on",
         repeat("abcdefgh ", 10),
         {repeat("abcdefgh ", 5) + "abcdefgh", repeat("abcdefgh ", 4)}},
        {"two-byte characters", repeat(e, perRow + 3), {repeat(e, perRow), repeat(e, 3)}},
        {"a broken sequence shows as '?'",
         "ab\xc3"
         "cd",
         {"ab?cd"}},
        {"a line break is a space", "one\ntwo", {"one two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_bitmap(screenLike.get());
        TopRowNotice notice;
        notice.set(c.text);
        notice.show(screenLike.get());
        for (std::size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_TRUE(rowShows(screenLike.get(), static_cast<int>(r), c.rows[r], colour))
                << "row " << r << " is not '" << c.rows[r] << "'";
        EXPECT_EQ(inked(screenLike.get(), 0, static_cast<int>(c.rows.size()) * ROW, 640, ROW), 0);
    }
}

// Drawn once per change: the rows are not touched again until the text changes,
// and an empty text clears them.
TEST_F(TopRowNoticeTest, ItDrawsOnlyWhenTheTextChanges) {
    TopRowNotice notice;
    notice.set("first");
    notice.show(screenLike.get());
    ASSERT_TRUE(rowShows(screenLike.get(), 0, "first", colour));
    clear_bitmap(screenLike.get());
    notice.set("first");
    notice.show(screenLike.get());
    EXPECT_EQ(inked(screenLike.get(), 0, 0, 640, 4 * ROW), 0);

    rectfill(screenLike.get(), 0, 0, 639, 31, 7);
    notice.set("");
    notice.show(screenLike.get());
    EXPECT_EQ(inked(screenLike.get(), 0, 0, TopRowNotice::WIDTH, 4 * ROW), 0);
}

// A text shown for a while goes `ms` after the first tick (the first frame that
// shows it), and the rows are cleared then; a text set in between stays.
TEST_F(TopRowNoticeTest, ATextShownForAWhileGoesWhenItsTimeIsUp) {
    TopRowNotice notice;
    notice.setFor("for a while", 3000);
    notice.show(screenLike.get());
    ASSERT_TRUE(rowShows(screenLike.get(), 0, "for a while", colour));
    notice.tick(500);  // the clock starts here
    notice.tick(3499);
    EXPECT_EQ(notice.text(), "for a while");
    notice.show(screenLike.get());
    EXPECT_TRUE(rowShows(screenLike.get(), 0, "for a while", colour));
    notice.tick(3500);
    EXPECT_EQ(notice.text(), "");
    notice.show(screenLike.get());
    EXPECT_EQ(inked(screenLike.get(), 0, 0, TopRowNotice::WIDTH, 4 * ROW), 0);

    notice.setFor("brief", 100);
    notice.tick(10000);
    notice.set("stays");
    notice.tick(20000);
    EXPECT_EQ(notice.text(), "stays");
}

}  // namespace
