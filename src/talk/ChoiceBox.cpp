/*
 * Runs a question in two phases over one TalkBox. While earlier pages remain, act() and draw()
 * hand over to it; once its last page shows, the box lays itself out with the answers below.
 * showsAnswers() decides the phase for keys, layout and drawing alike. A non-empty answerLines is
 * what counts as open, so open() fills it and close() empties it.
 */
#include "talk/ChoiceBox.h"

#include <algorithm>

#include "talk/TextPager.h"

namespace {

const char* const CUT = "...";
constexpr int CUT_COLUMNS = 3;

// With 4 question lines and 6 answers the text is 40 + 4 + 60 - 2 = 102 pixels high, so the top
// row is 216 - 102 - 16 = 98.
static_assert(ChoiceBox::boxTop(TalkBox::LINES, ChoiceBox::MAX_ANSWERS) >= TalkBox::MARGIN,
              "the tallest question fits the picture with its margin");
static_assert(ChoiceBox::MARKER_X + BoxPainter::CHOICE_W < ChoiceBox::ANSWER_X,
              "the marker stays clear of the answer's text");

}  // namespace

bool ChoiceBox::open(const std::string& text, const std::vector<std::string>& answers) {
    close();
    const int count = static_cast<int>(answers.size());
    if (count < MIN_ANSWERS || count > MAX_ANSWERS) return false;
    question.open(text);
    for (const std::string& answer : answers) answerLines.push_back(oneLine(answer));
    return true;
}

// Line ends count as spaces. The first line when the answer is wrapped at
// ANSWER_COLUMNS; when it needs more, the first line wrapped short enough for
// the cut's dots to follow.
std::string ChoiceBox::oneLine(std::string answer) {
    // Must come before paging: the pager would break the line at '\n' and drop '\r', joining the
    // words around it.
    std::replace(answer.begin(), answer.end(), '\n', ' ');
    std::replace(answer.begin(), answer.end(), '\r', ' ');
    const auto whole = TextPager::paginate(answer, ANSWER_COLUMNS, 1);
    // A blank answer still takes a row, so the numbers of the answers after it match the caller's
    // list.
    if (whole.empty()) return std::string();
    if (whole.size() == 1) return whole.front().front();
    // 31 columns and three dots make up the 34.
    return TextPager::paginate(answer, ANSWER_COLUMNS - CUT_COLUMNS, 1).front().front() + CUT;
}

bool ChoiceBox::showsAnswers() const {
    return isOpen() && (!question.isOpen() || question.page() + 1 == question.pageCount());
}

int ChoiceBox::act() {
    if (!isOpen()) return 0;
    if (!showsAnswers()) {
        question.advance();
        return 0;
    }
    // Read before close(), which resets the marker to 0.
    const int chosen = marker + 1;
    close();
    return chosen;
}

bool ChoiceBox::move(int step) {
    if (!showsAnswers()) return false;
    const int last = static_cast<int>(answerLines.size()) - 1;
    marker = std::clamp(marker + step, 0, last);
    return true;
}

void ChoiceBox::close() {
    question.close();
    answerLines.clear();
    marker = 0;
}

int ChoiceBox::questionLinesShown() const { return static_cast<int>(question.lines().size()); }

int ChoiceBox::top() const {
    if (!showsAnswers()) return TalkBox::BOX_Y;
    return boxTop(questionLinesShown(), static_cast<int>(answerLines.size()));
}

int ChoiceBox::answerY(int index) const {
    // For 2 question lines and 3 answers top() is 148, so the first answer sits at 148 + 8 + 20 +
    // 4 = 180.
    const int lines = questionLinesShown();
    return top() + TalkBox::INSET + lines * TalkBox::LINE_STEP + (lines > 0 ? ANSWER_GAP : 0) +
           index * TalkBox::LINE_STEP;
}

void ChoiceBox::draw(BITMAP* dest, int panel, int border, int ink) const {
    if (!dest || !isOpen()) return;
    if (!showsAnswers()) {
        question.draw(dest, panel, border, ink);  // an earlier page, with "more follows"
        return;
    }
    const int upper = top();
    const int right = TalkBox::BOX_X + TalkBox::BOX_W - 1;
    BoxPainter::frame(dest, TalkBox::BOX_X, upper, right, BOX_BOTTOM, panel, border);
    BoxPainter::text(dest, question.lines(), TalkBox::TEXT_X, upper + TalkBox::INSET,
                     TalkBox::LINE_STEP, ink);
    BoxPainter::text(dest, answerLines, ANSWER_X, answerY(0), TalkBox::LINE_STEP, ink);
    BoxPainter::choiceMarker(dest, MARKER_X, answerY(marker) + MARKER_DY, ink);
}
