// Text cut into the lines and pages a talk box shows, as a table of cases.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "talk/TextPager.h"

namespace {

using Pages = std::vector<std::vector<std::string>>;

// One row of the table. `columns` counts characters and `linesPerPage` counts lines; in `expected`
// the outer vector holds the pages and each inner one the lines of a page, so {} means no page,
// not one blank page.
struct PagerCase {
    const char* name;
    std::string text;
    int columns;
    int linesPerPage;
    Pages expected;
};

// Three of these joined by single spaces make 32 characters, and " abc" brings that to 36, the
// exact width in the case that must not wrap early.
const std::string TEN = "abcdefghij";
// Forty of these are 80 bytes. A cut at 36 bytes would put 18 on a line, where the case expects 36
// and then 4.
const std::string E_ACUTE = "\xC3\xA9";  // one character, two bytes in UTF-8

std::string repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// Built from `TEN` and `E_ACUTE`, so it must stay below them: globals in one file are initialised
// from top to bottom.
const std::vector<PagerCase> CASES = {
    {"plain wrap at the last space that fits",
     "The old well has been dry since the summer the river moved.",
     36,
     4,
     {{"The old well has been dry since the", "summer the river moved."}}},
    {"a line of exactly 36 characters stays whole",
     TEN + " " + TEN + " " + TEN + " abc x",
     36,
     4,
     {{TEN + " " + TEN + " " + TEN + " abc", "x"}}},
    {"a word longer than a line is cut on lines of its own",
     "hi " + std::string(80, 'w') + " end",
     36,
     4,
     {{"hi", std::string(36, 'w'), std::string(36, 'w'), std::string(8, 'w') + " end"}}},
    {"a cut counts characters, not bytes",
     repeat(E_ACUTE, 40),
     36,
     4,
     {{repeat(E_ACUTE, 36), repeat(E_ACUTE, 4)}}},
    {"a newline forces a new line", "Hello.\nGoodbye.", 36, 4, {{"Hello.", "Goodbye."}}},
    {"two newlines leave an empty line between", "a\n\nb", 36, 4, {{"a", "", "b"}}},
    {"runs of spaces and tabs collapse", "  a    b \t c  ", 36, 4, {{"a b c"}}},
    {"empty text gives no pages", "", 36, 4, {}},
    {"only spaces give no pages", "   \t  ", 36, 4, {}},
    {"only newlines give no pages", "\n \n\n", 36, 4, {}},
    {"five lines make two pages", "1\n2\n3\n4\n5", 36, 4, {{"1", "2", "3", "4"}, {"5"}}},
    {"wrapped lines fill pages too",
     "aa bb cc dd ee ff gg",
     5,
     2,
     {{"aa bb", "cc dd"}, {"ee ff", "gg"}}},
    {"control characters are dropped, CR LF is a newline",
     "be\x01ll\x7f\r\n\x1bring",
     36,
     4,
     {{"bell", "ring"}}},
    {"no empty line at the top of a page or at the end",
     "1\n2\n3\n4\n\n5\n\n",
     36,
     4,
     {{"1", "2", "3", "4"}, {"5"}}},
    {"no lines at all for a width below one", "text", 0, 4, {}},
    {"no pages at all for a page below one line", "text", 36, 0, {}},
};

// Names a failing case in the test's report instead of its bytes.
void PrintTo(const PagerCase& c, std::ostream* out) { *out << c.name; }

class TextPagerTest : public ::testing::TestWithParam<PagerCase> {};

// Compares the nested vectors whole, so a stray empty line or page fails as surely as a wrong
// word.
TEST_P(TextPagerTest, Paginates) {
    const PagerCase& c = GetParam();
    EXPECT_EQ(TextPager::paginate(c.text, c.columns, c.linesPerPage), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TextPagerTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<PagerCase>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names
                             // and wants them unique. The rows' own names have spaces and commas,
                             // so the index stands in.
                             return "case" + std::to_string(info.index);
                         });

}  // namespace
