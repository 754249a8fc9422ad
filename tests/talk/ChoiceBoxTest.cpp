// The question box: the picture of a question and its answers, read back pixel
// by pixel against one drawn by hand with the library; the marker moved by Up
// and Down; the answer chosen; long questions paged and long answers cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/LevelData.h"
#include "support/Headless.h"
#include "talk/ChoiceBox.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int BACKGROUND = 9;
constexpr int PANEL = 20;
constexpr int BORDER = 21;
constexpr int INK = 22;

// The box's fixed edges in the 320 x 224 picture: the talk box's sides and bottom.
constexpr int LEFT = 8;
constexpr int RIGHT = 311;
constexpr int BOTTOM = 215;
constexpr int TEXT_X = 16;    // the question's lines: 8 pixels inside the frame
constexpr int ANSWER_X = 32;  // the answers: two glyphs further in
constexpr int MARKER_X = 22;  // the marker: in the middle of those two glyphs
constexpr int INSET = 8;

// A right-pointing triangle, 3 wide and 5 high.
const leveltest::Rows MARKER = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 1, 0}, {1, 0, 0}};

Lines answersOf(int count) {
    const Lines all = {"Yes.", "No.", "Maybe later.", "Ask the miller.", "Who are you?", "Bye."};
    return Lines(all.begin(), all.begin() + count);
}

// Where the answers' first row lies in a box whose top is `top`, below
// `questionLines` lines of question and a gap of 4 pixels after them.
int firstAnswerY(int top, int questionLines) {
    return top + INSET + questionLines * 10 + (questionLines > 0 ? 4 : 0);
}

// The picture a question should give, drawn by hand: the frame from `top` down to
// the talk box's bottom, the question's lines from the text corner, the answers
// 10 pixels apart below them, and the marker left of answer `marked` (1-based).
tavotest::BitmapPtr expectedPicture(int top, const Lines& question, const Lines& answers,
                                    int marked) {
    tavotest::BitmapPtr bmp = tavotest::makeBitmap(320, 224, BACKGROUND);
    rectfill(bmp.get(), LEFT, top, RIGHT, BOTTOM, PANEL);
    rect(bmp.get(), LEFT, top, RIGHT, BOTTOM, BORDER);
    int y = top + INSET;
    for (const std::string& line : question) {
        textout_ex(bmp.get(), font, line.c_str(), TEXT_X, y, INK, -1);
        y += 10;
    }
    y = firstAnswerY(top, static_cast<int>(question.size()));
    for (const std::string& answer : answers) {
        textout_ex(bmp.get(), font, answer.c_str(), ANSWER_X, y, INK, -1);
        y += 10;
    }
    const int markerY =
        firstAnswerY(top, static_cast<int>(question.size())) + (marked - 1) * 10 + 1;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column)
            if (MARKER[row][column]) putpixel(bmp.get(), MARKER_X + column, markerY + row, INK);
    return bmp;
}

// The first pixel where two pictures differ, as "x,y: got a, wanted b"; empty when none.
std::string firstDifference(BITMAP* got, BITMAP* wanted) {
    for (int y = 0; y < got->h; ++y)
        for (int x = 0; x < got->w; ++x)
            if (getpixel(got, x, y) != getpixel(wanted, x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": got " +
                       std::to_string(getpixel(got, x, y)) + ", wanted " +
                       std::to_string(getpixel(wanted, x, y));
    return "";
}

class ChoiceBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        picture = tavotest::makeBitmap(320, 224, BACKGROUND);
        ASSERT_NE(picture, nullptr);
    }

    void redraw() {
        clear_to_color(picture.get(), BACKGROUND);
        box.draw(picture.get(), PANEL, BORDER, INK);
    }

    ChoiceBox box;
    tavotest::BitmapPtr picture;
};

TEST_F(ChoiceBoxTest, AQuestionShowsItsLastPageAboveItsAnswersInABoxGrownUpward) {
    struct Case {
        const char* what;
        std::string question;
        int answers;
        int pagesBefore;   // turned by the action key before the answers show
        Lines shownLines;  // the question's lines above the answers
        int top;           // the box's top row, worked out by hand
    };
    const std::vector<Case> cases = {
        {"no question: the answers alone", "", 2, 0, {}, 182},
        {"a question of one line",
         "Will you help me find my key?",
         3,
         0,
         {"Will you help me find my key?"},
         158},
        {"four lines of question over six answers", "a\nb\nc\nd", 6, 0, {"a", "b", "c", "d"}, 98},
        {"six lines: the last two show with the answers",
         "1\n2\n3\n4\n5\n6",
         3,
         1,
         {"5", "6"},
         148},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(box.open(c.question, answersOf(c.answers)));
        for (int page = 0; page < c.pagesBefore; ++page) EXPECT_EQ(box.act(), 0);
        ASSERT_TRUE(box.showsAnswers());
        EXPECT_EQ(box.questionPages().lines(), c.shownLines);
        redraw();
        const tavotest::BitmapPtr wanted =
            expectedPicture(c.top, c.shownLines, answersOf(c.answers), 1);
        EXPECT_EQ(firstDifference(picture.get(), wanted.get()), "");
        EXPECT_GT(tavotest::countPixels(picture.get(), 0, 0, 320, 224, INK), 50);
    }
}

// Up is -1 and Down +1: the marker moves a line a key and rests at either end.
TEST_F(ChoiceBoxTest, TheMarkerMovesWithUpAndDownStopsAtTheEndsAndTheActionKeyChoosesIt) {
    struct Case {
        const char* what;
        int answers;
        std::vector<int> steps;
        int chosen;
    };
    const std::vector<Case> cases = {
        {"no key: the first", 3, {}, 1},
        {"down once", 3, {+1}, 2},
        {"down to the last", 3, {+1, +1}, 3},
        {"down past the last stays on it", 3, {+1, +1, +1, +1}, 3},
        {"up from the first stays on it", 3, {-1, -1}, 1},
        {"down, down, up", 3, {+1, +1, -1}, 2},
        {"the second of two", 2, {+1, +1}, 2},
        {"the last of six", 6, {+1, +1, +1, +1, +1, +1, +1}, 6},
        {"the fifth of six, back from the end", 6, {+1, +1, +1, +1, +1, +1, -1}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string question = "Will you help me find my key?";
        ASSERT_TRUE(box.open(question, answersOf(c.answers)));
        for (int step : c.steps) EXPECT_TRUE(box.move(step));
        EXPECT_EQ(box.marked(), c.chosen);

        // Drawn on the chosen answer's row and nowhere else: the whole picture is
        // the hand-drawn one with the marker there.
        redraw();
        const int top = 216 - (16 + 10 + 4 + c.answers * 10 - 2);
        const tavotest::BitmapPtr wanted =
            expectedPicture(top, {question}, answersOf(c.answers), c.chosen);
        EXPECT_EQ(firstDifference(picture.get(), wanted.get()), "");

        EXPECT_EQ(box.act(), c.chosen);
        EXPECT_FALSE(box.isOpen());
        EXPECT_EQ(box.act(), 0);  // chosen once
        EXPECT_FALSE(box.move(+1));
        redraw();
        EXPECT_EQ(tavotest::countPixels(picture.get(), 0, 0, 320, 224, BACKGROUND), 320 * 224);
    }
}

TEST_F(ChoiceBoxTest, OnlyTwoToSixAnswersOpenAQuestion) {
    for (int count : {0, 1, 2, 6, 7, 12}) {
        SCOPED_TRACE(count);
        const bool fits = count >= 2 && count <= 6;
        ASSERT_TRUE(box.open("Before?", answersOf(2)));
        Lines answers;
        for (int i = 0; i < count; ++i) answers.push_back("answer " + std::to_string(i + 1));
        EXPECT_EQ(box.open("Which one?", answers), fits);
        EXPECT_EQ(box.isOpen(), fits);  // the question before is gone either way
        EXPECT_EQ(box.answers().size(), fits ? answers.size() : 0u);
        EXPECT_EQ(box.marked(), fits ? 1 : 0);
        EXPECT_EQ(box.move(+1), fits);
        redraw();
        EXPECT_EQ(tavotest::countPixels(picture.get(), 0, 0, 320, 224, BACKGROUND) < 320 * 224,
                  fits);
        EXPECT_EQ(box.act(), fits ? 2 : 0);
    }
}

// Before its last page a question is a text like any other: drawn as the talk
// box draws it, "more follows" and all, and Up and Down are not its keys.
TEST_F(ChoiceBoxTest, AQuestionLongerThanAPageShowsItsFirstPagesAsATextDoes) {
    const std::string question = "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine";
    ASSERT_TRUE(box.open(question, answersOf(4)));
    TalkBox text;
    text.open(question);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        EXPECT_FALSE(box.showsAnswers());
        EXPECT_FALSE(box.move(+1));
        EXPECT_EQ(box.marked(), 1);
        redraw();
        tavotest::BitmapPtr wanted = tavotest::makeBitmap(320, 224, BACKGROUND);
        text.draw(wanted.get(), PANEL, BORDER, INK);
        EXPECT_EQ(firstDifference(picture.get(), wanted.get()), "");
        EXPECT_EQ(box.act(), 0);
        text.advance();
    }
    ASSERT_TRUE(box.showsAnswers());
    EXPECT_EQ(box.questionPages().lines(), Lines{"nine"});
    EXPECT_TRUE(box.move(+1));
    redraw();
    const int top = 216 - (16 + 10 + 4 + 40 - 2);
    EXPECT_EQ(firstDifference(picture.get(), expectedPicture(top, {"nine"}, answersOf(4), 2).get()),
              "");
    EXPECT_EQ(box.act(), 2);
}

TEST_F(ChoiceBoxTest, AnAnswerIsOneLineCutAtAWordWithDotsWhenTooLong) {
    const std::string eAcute = "\xC3\xA9";  // one character, two bytes
    std::string accents;
    for (int i = 0; i < 40; ++i) accents += eAcute;
    const struct {
        const char* what;
        std::string answer;
        std::string shown;
    } cases[] = {
        {"short", "Yes.", "Yes."},
        {"exactly 34 characters", std::string(30, 'a') + " bcd", std::string(30, 'a') + " bcd"},
        {"35 characters: cut at a word", std::string(30, 'a') + " bcde",
         std::string(30, 'a') + "..."},
        {"a long sentence", "I will look for it by the pond tomorrow morning",
         "I will look for it by the pond..."},
        {"one long word", std::string(40, 'x'), std::string(31, 'x') + "..."},
        {"counted in characters, not bytes", accents, accents.substr(0, 62) + "..."},
        {"a line end is a space", "Go\nhome", "Go home"},
        {"nothing visible", " \t ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(box.open("Well?", {c.answer, "No."}));
        EXPECT_EQ(box.answers().front(), c.shown);
    }
}

// The most a question can show: four full lines of the widest glyph over six
// answers far too long. Nothing leaves the box, the text keeps clear of the
// frame, and the box keeps below the picture's top margin.
TEST_F(ChoiceBoxTest, TheWidestQuestionAndAnswersStayInsideTheBox) {
    const std::string row(36, 'M');
    Lines answers;
    for (int i = 0; i < 6; ++i)
        answers.push_back(std::string(20, 'M') + " " + std::string(20, 'W'));
    ASSERT_TRUE(box.open(row + row + row + row, answers));
    ASSERT_TRUE(box.showsAnswers());
    ASSERT_TRUE(box.move(+1));
    redraw();
    const int top = 98;
    for (int y = 0; y < 224; ++y) {
        for (int x = 0; x < 320; ++x) {
            const bool inBox = x >= LEFT && x <= RIGHT && y >= top && y <= BOTTOM;
            const int got = getpixel(picture.get(), x, y);
            if (!inBox) {
                ASSERT_EQ(got, BACKGROUND) << "outside the box at " << x << "," << y;
            } else if (got == INK) {
                // Ink at least 6 pixels of panel away from the border on every side.
                ASSERT_GE(x, LEFT + 7) << x << "," << y;
                ASSERT_LE(x, RIGHT - 7) << x << "," << y;
                ASSERT_GE(y, top + 7) << x << "," << y;
                ASSERT_LE(y, BOTTOM - 7) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(tavotest::countPixels(picture.get(), LEFT, top, RIGHT - LEFT + 1, 1, BORDER),
              RIGHT - LEFT + 1);
    EXPECT_GE(top, 8);
    // Four question lines and six answer lines really show.
    int inkRows = 0;
    for (int y = top; y <= BOTTOM; ++y)
        inkRows += tavotest::countPixels(picture.get(), LEFT, y, RIGHT - LEFT + 1, 1, INK) > 0;
    EXPECT_GE(inkRows, 10 * 6);
}

}  // namespace
