// The talk box: its pages turned by the action key, its picture drawn into a
// memory bitmap and read back pixel by pixel, its colours picked from a palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/Headless.h"
#include "talk/TalkBox.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int BACKGROUND = 9;
constexpr int PANEL = 20;
constexpr int BORDER = 21;
constexpr int INK = 22;

constexpr int LEFT = TalkBox::BOX_X;
constexpr int TOP = TalkBox::BOX_Y;
constexpr int RIGHT = TalkBox::BOX_X + TalkBox::BOX_W - 1;
constexpr int BOTTOM = TalkBox::BOX_Y + TalkBox::BOX_H - 1;

// Nine lines: two full pages and a last one of a single line.
const std::string NINE_LINES = "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine";

bool insideBox(int x, int y) { return x >= LEFT && x <= RIGHT && y >= TOP && y <= BOTTOM; }
bool onBorder(int x, int y) {
    return insideBox(x, y) && (x == LEFT || x == RIGHT || y == TOP || y == BOTTOM);
}

// The bottom padding: under the last line of text, inside the border.
int inkBelowText(BITMAP* bmp) {
    const int y = TalkBox::TEXT_Y + TalkBox::LINES * TalkBox::LINE_STEP - TalkBox::LINE_GAP;
    return tavotest::countPixels(bmp, LEFT + 1, y, TalkBox::BOX_W - 2, BOTTOM - y, INK);
}

class TalkBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        picture = tavotest::makeBitmap(TalkBox::VIEW_W, TalkBox::VIEW_H, BACKGROUND);
        ASSERT_NE(picture, nullptr);
    }

    void draw() { box.draw(picture.get(), PANEL, BORDER, INK); }

    // The same lines written by the library itself, one LINE_STEP apart from
    // the text's top-left corner, onto an empty picture.
    tavotest::BitmapPtr libraryText(const Lines& lines) const {
        tavotest::BitmapPtr expected = tavotest::makeBitmap(TalkBox::VIEW_W, TalkBox::VIEW_H, 0);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int y = TalkBox::TEXT_Y + static_cast<int>(i) * TalkBox::LINE_STEP;
            textout_ex(expected.get(), font, lines[i].c_str(), TalkBox::TEXT_X, y, INK, -1);
        }
        return expected;
    }

    TalkBox box;
    tavotest::BitmapPtr picture;
};

// The smallest rectangle holding every pixel of `colour` (or, with `notColour`,
// of any other colour) in `bmp`; right < left when there is none.
struct Extent {
    int left, top, right, bottom;
};

Extent extentOf(BITMAP* bmp, int colour, bool notColour = false) {
    Extent e{bmp->w, bmp->h, -1, -1};
    for (int y = 0; y < bmp->h; ++y) {
        for (int x = 0; x < bmp->w; ++x) {
            if ((getpixel(bmp, x, y) == colour) == notColour) continue;
            e = Extent{std::min(e.left, x), std::min(e.top, y), std::max(e.right, x),
                       std::max(e.bottom, y)};
        }
    }
    return e;
}

// Measured off the drawn picture, the 320 x 224 one LevelRenderer shows: a full
// page of the widest glyphs lies in a box over the bottom of the picture, as far
// from either side as from the bottom, with panel all round the text.
TEST_F(TalkBoxTest, AFullPageSitsInABoxAtTheBottomOfTheMapPicture) {
    constexpr int MAP_W = 320;
    constexpr int MAP_H = 224;
    picture = tavotest::makeBitmap(MAP_W, MAP_H, BACKGROUND);
    const std::string row(TalkBox::COLUMNS, 'M');
    box.open(row + "\n" + row + "\n" + row + "\n" + row);
    ASSERT_EQ(box.lines().size(), 4u);
    draw();

    const Extent drawn = extentOf(picture.get(), BACKGROUND, true);
    ASSERT_LE(drawn.left, drawn.right) << "nothing drawn";
    EXPECT_EQ(drawn.left, 8);                // a margin of 8 on the left,
    EXPECT_EQ(MAP_W - 1 - drawn.right, 8);   // on the right
    EXPECT_EQ(MAP_H - 1 - drawn.bottom, 8);  // and below
    EXPECT_GE(drawn.top, MAP_H * 2 / 3);     // the map above it stays in sight
    const int w = drawn.right - drawn.left + 1;
    const int h = drawn.bottom - drawn.top + 1;
    // A frame of border round a solid panel: nothing of the map shows through.
    EXPECT_EQ(tavotest::countPixels(picture.get(), drawn.left, drawn.top, w, 1, BORDER), w);
    EXPECT_EQ(tavotest::countPixels(picture.get(), drawn.left, drawn.bottom, w, 1, BORDER), w);
    EXPECT_EQ(tavotest::countPixels(picture.get(), drawn.left, drawn.top, 1, h, BORDER), h);
    EXPECT_EQ(tavotest::countPixels(picture.get(), drawn.right, drawn.top, 1, h, BORDER), h);
    const int inside = (w - 2) * (h - 2);
    EXPECT_EQ(
        tavotest::countPixels(picture.get(), drawn.left + 1, drawn.top + 1, w - 2, h - 2, PANEL) +
            tavotest::countPixels(picture.get(), drawn.left + 1, drawn.top + 1, w - 2, h - 2, INK),
        inside);

    // The four lines of text, with at least 6 pixels of panel between them and
    // the border on every side.
    const Extent text = extentOf(picture.get(), INK);
    ASSERT_LE(text.left, text.right) << "no text drawn";
    EXPECT_GE(text.left - drawn.left - 1, 6);
    EXPECT_GE(drawn.right - 1 - text.right, 6);
    EXPECT_GE(text.top - drawn.top - 1, 6);
    EXPECT_GE(drawn.bottom - 1 - text.bottom, 6);
    EXPECT_GE(text.right - text.left + 1, (TalkBox::COLUMNS - 1) * 8);  // a whole line shows
    EXPECT_GE(text.bottom - text.top + 1, 3 * 8 + 6);                   // and all four lines
}

TEST_F(TalkBoxTest, TheActionKeyTurnsPagesAndClosesAfterTheLast) {
    box.open(NINE_LINES);
    ASSERT_TRUE(box.isOpen());
    EXPECT_EQ(box.pageCount(), 3);
    EXPECT_EQ(box.page(), 0);
    EXPECT_EQ(box.lines(), (Lines{"one", "two", "three", "four"}));

    EXPECT_TRUE(box.advance());
    EXPECT_EQ(box.page(), 1);
    EXPECT_EQ(box.lines(), (Lines{"five", "six", "seven", "eight"}));

    EXPECT_TRUE(box.advance());
    EXPECT_EQ(box.page(), 2);
    EXPECT_EQ(box.lines(), (Lines{"nine"}));

    EXPECT_FALSE(box.advance());
    EXPECT_FALSE(box.isOpen());
    EXPECT_EQ(box.pageCount(), 0);
    EXPECT_TRUE(box.lines().empty());
    EXPECT_FALSE(box.advance());  // a closed box stays closed

    box.open("again");  // and opens afresh on its first page
    EXPECT_EQ(box.page(), 0);
    EXPECT_EQ(box.lines(), (Lines{"again"}));
}

TEST_F(TalkBoxTest, CloseEndsTheTextOnAnyPage) {
    box.open(NINE_LINES);
    box.advance();
    box.close();
    EXPECT_FALSE(box.isOpen());
    EXPECT_EQ(box.page(), 0);
    EXPECT_TRUE(box.lines().empty());
}

TEST_F(TalkBoxTest, TextWithNothingToShowLeavesTheBoxClosed) {
    for (const char* text : {"", "   ", "\n\n", "\t\x01"}) {
        box.open(text);
        EXPECT_FALSE(box.isOpen()) << '"' << text << '"';
        EXPECT_EQ(box.pageCount(), 0);
        EXPECT_FALSE(box.advance());
    }
}

TEST_F(TalkBoxTest, DrawsPanelBorderAndTheLibrarysTextInsideTheBoxOnly) {
    box.open("Welcome to the village.\nThe well is dry.");
    draw();
    const tavotest::BitmapPtr expected = libraryText(box.lines());
    int ink = 0;
    for (int y = 0; y < TalkBox::VIEW_H; ++y) {
        for (int x = 0; x < TalkBox::VIEW_W; ++x) {
            const int got = getpixel(picture.get(), x, y);
            if (!insideBox(x, y)) {
                ASSERT_EQ(got, BACKGROUND) << "outside the box at " << x << "," << y;
            } else if (onBorder(x, y)) {
                ASSERT_EQ(got, BORDER) << "on the border at " << x << "," << y;
            } else {
                const int want = getpixel(expected.get(), x, y) == INK ? INK : PANEL;
                ASSERT_EQ(got, want) << "inside the box at " << x << "," << y;
                ink += got == INK ? 1 : 0;
            }
        }
    }
    EXPECT_GT(ink, 100);  // the two lines really show
}

TEST_F(TalkBoxTest, AFullPageOfWideGlyphsStaysInsideTheBorder) {
    const std::string row(TalkBox::COLUMNS, 'M');
    box.open(row + " " + row + " " + row + " " + row);
    ASSERT_EQ(box.lines().size(), 4u);
    draw();
    const tavotest::BitmapPtr expected = libraryText(box.lines());
    const int inkDrawn = tavotest::countPixels(picture.get(), LEFT + 1, TOP + 1, TalkBox::BOX_W - 2,
                                               TalkBox::BOX_H - 2, INK);
    EXPECT_EQ(inkDrawn,
              tavotest::countPixels(expected.get(), 0, 0, TalkBox::VIEW_W, TalkBox::VIEW_H, INK));
    EXPECT_EQ(tavotest::countPixels(picture.get(), LEFT, TOP, TalkBox::BOX_W, 1, BORDER),
              TalkBox::BOX_W);
    EXPECT_EQ(tavotest::countPixels(picture.get(), RIGHT, TOP, 1, TalkBox::BOX_H, BORDER),
              TalkBox::BOX_H);
}

TEST_F(TalkBoxTest, TheMarkerShowsOnlyWhileMorePagesFollow) {
    box.open(NINE_LINES);
    for (int page = 0; page < 3; ++page) {
        clear_to_color(picture.get(), BACKGROUND);
        draw();
        const bool more = page < 2;
        EXPECT_EQ(inkBelowText(picture.get()) > 0, more) << "page " << page;
        box.advance();
    }
    box.open("a single page");
    clear_to_color(picture.get(), BACKGROUND);
    draw();
    EXPECT_EQ(inkBelowText(picture.get()), 0);
}

TEST_F(TalkBoxTest, TheMarkerSitsInTheBottomRightCorner) {
    box.open(NINE_LINES);
    draw();
    const int half = TalkBox::BOX_W / 2;
    const int marker = inkBelowText(picture.get());
    const int rightHalf =
        tavotest::countPixels(picture.get(), LEFT + half, TOP, half, TalkBox::BOX_H, INK) -
        tavotest::countPixels(libraryText(box.lines()).get(), LEFT + half, TOP, half,
                              TalkBox::BOX_H, INK);
    EXPECT_GT(marker, 0);
    EXPECT_EQ(rightHalf, marker);
}

TEST_F(TalkBoxTest, AClosedBoxDrawsNothing) {
    draw();  // never opened
    box.open("Hello.");
    box.advance();  // closed by the action key
    draw();
    EXPECT_EQ(
        tavotest::countPixels(picture.get(), 0, 0, TalkBox::VIEW_W, TalkBox::VIEW_H, BACKGROUND),
        TalkBox::VIEW_W * TalkBox::VIEW_H);
}

// A palette of 6-bit entries where index 0 is the best match for everything:
// the pick must pass it over for the nearest of the others.
TEST(TalkColoursTest, PicksTheNearestEntriesButNeverTheMaskColour) {
    PALETTE palette;
    for (int i = 0; i < PAL_SIZE; ++i) palette[i] = RGB{32, 0, 0, 0};  // a mid red
    palette[0] = RGB{63, 63, 63, 0};
    palette[40] = RGB{7, 8, 15, 0};    // near 24,28,56
    palette[41] = RGB{55, 55, 58, 0};  // near 220,220,232
    palette[42] = RGB{62, 62, 62, 0};  // near white
    palette[43] = RGB{0, 0, 0, 0};     // black: nearer the panel than red, less than 40
    const TalkBox::Colours colours = TalkBox::coloursFor(palette);
    EXPECT_EQ(colours.panel, 40);
    EXPECT_EQ(colours.border, 41);
    EXPECT_EQ(colours.ink, 42);
}

}  // namespace
