#pragma once
// A question and the answers the player chooses from, in the talk box's look.
// A question longer than a page is shown a page at a time first, as TalkBox
// shows a text; its last page then shows with the answers below it, one a line,
// indented to leave room for the marker, a small triangle pointing right at the
// answer the action key would choose. The box grows upward to hold them (its
// bottom stays where the talk box's is), up to 4 lines of question and 6
// answers, so a question never shares its page with a page break.
// An answer is one line: a list reads at a glance and the marker moves a line a
// key. One too long for it is cut at a word and ends in "..."; wrapping it would
// make the list as long as its longest answers.
// The marker stops at the first and the last answer rather than going round:
// with at most six answers going round saves little, and a held key then rests
// on an end instead of running past the answer the player was heading for.
// Everything is laid out once, when the question opens; drawing allocates nothing.
// The box draws into a picture it borrows per call and owns no bitmap.
// [main thread only]
#include <allegro.h>

#include <string>
#include <vector>

#include "talk/BoxPainter.h"
#include "talk/TalkBox.h"

class ChoiceBox {
  public:
    static constexpr int MIN_ANSWERS = 2;
    static constexpr int MAX_ANSWERS = 6;
    static constexpr int INDENT = 2 * TalkBox::GLYPH;  // room for the marker left of an answer
    static constexpr int ANSWER_COLUMNS = TalkBox::COLUMNS - INDENT / TalkBox::GLYPH;  // 34
    static constexpr int ANSWER_GAP = 4;  // extra pixels between the question and its answers
    static constexpr int ANSWER_X = TalkBox::TEXT_X + INDENT;
    // The marker, centred in the indent and on the answer's glyph row.
    static constexpr int MARKER_X = TalkBox::TEXT_X + (INDENT - BoxPainter::CHOICE_W) / 2;
    static constexpr int MARKER_DY = (TalkBox::GLYPH - BoxPainter::CHOICE_H) / 2;
    // The box's last row: the talk box's.
    static constexpr int BOX_BOTTOM = TalkBox::BOX_Y + TalkBox::BOX_H - 1;

    // The top row of the box showing `questionLines` lines over `answers` answers.
    static constexpr int boxTop(int questionLines, int answers) {
        const int textHeight = questionLines * TalkBox::LINE_STEP +
                               (questionLines > 0 ? ANSWER_GAP : 0) + answers * TalkBox::LINE_STEP -
                               TalkBox::LINE_GAP;
        return BOX_BOTTOM + 1 - textHeight - 2 * TalkBox::INSET;
    }

    // Shows `question` (paged; nothing visible: the answers alone) with the answers,
    // the marker on the first. Returns false, leaving the box closed, for fewer than
    // MIN_ANSWERS or more than MAX_ANSWERS answers. Opening an open box replaces it.
    bool open(const std::string& question, const std::vector<std::string>& answers);
    bool isOpen() const { return !answerLines.empty(); }
    // The question's last page shows, with the answers and the marker.
    bool showsAnswers() const;
    // The action key: before the answers show, the question's next page and 0;
    // with them, closes the box and returns the marked answer, 1 for the first.
    // 0 while closed.
    int act();
    // Up (-1) or down (+1) a line, stopping at the ends. Returns true while the
    // answers show (the key belongs to the question even where the marker stays).
    bool move(int step);
    void close();

    int marked() const { return isOpen() ? marker + 1 : 0; }  // 1-based; 0 while closed
    // The question's pages, turned by act(); closed when the question shows nothing.
    const TalkBox& questionPages() const { return question; }
    // The answers as shown, one line each; none while closed.
    const std::vector<std::string>& answers() const { return answerLines; }
    // The top row of the box as drawn now, with or without the answers.
    int top() const;
    // The top row of answer `index` (0 for the first) while the answers show.
    int answerY(int index) const;

    // Draws the box into `dest` (an 8-bit picture, borrowed for the call). Draws
    // nothing while closed. Allocates nothing.
    void draw(BITMAP* dest, int panel, int border, int ink) const;

  private:
    static std::string oneLine(std::string answer);
    int questionLinesShown() const;

    TalkBox question;
    std::vector<std::string> answerLines;
    int marker = 0;  // index into answerLines
};
