#pragma once
// Cuts a character's or a sign's text into the pages a talk box shows: lines of
// at most a given number of characters, pages of at most a given number of lines.
// Characters are counted as the library draws them: one glyph per UTF-8 code
// point, so a cut never splits a multi-byte character.
// Pages are built once, when the box opens; nothing here runs per frame.
#include <string>
#include <vector>

class TextPager {
  public:
    // Splits `text` into pages of at most `linesPerPage` lines of at most `columns`
    // characters. Words wrap at spaces; a '\n' starts a new line (an empty line
    // between two, none at the top of a page or at the end); runs of spaces
    // collapse; a word longer than a line starts on a line of its own and is cut
    // across as many as it needs. Tabs count as spaces, other control characters
    // are dropped. Text without a visible character, or a size below 1, gives no
    // pages.
    static std::vector<std::vector<std::string>> paginate(const std::string& text, int columns,
                                                          int linesPerPage);

  private:
    static std::vector<std::string> wrapParagraph(const std::string& paragraph, int columns);
    static std::vector<std::vector<std::string>> group(const std::vector<std::string>& lines,
                                                       int linesPerPage);
};
