#include "talk/TextPager.h"

#include <cstddef>

namespace {

using Lines = std::vector<std::string>;

// A byte that continues a UTF-8 sequence adds no glyph of its own.
bool continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

int glyphCount(const std::string& s) {
    int n = 0;
    for (unsigned char byte : s) n += continues(byte) ? 0 : 1;
    return n;
}

// The byte offset where the glyph after the first `glyphs` of `s` begins.
std::size_t offsetAfter(const std::string& s, int glyphs) {
    std::size_t at = 0;
    for (int seen = 0; at < s.size(); ++at) {
        if (!continues(static_cast<unsigned char>(s[at])) && seen++ == glyphs) break;
    }
    return at;
}

bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// The words of one line of text: tabs are spaces, control characters go.
std::vector<std::string> wordsOf(const std::string& paragraph) {
    std::vector<std::string> words;
    std::string word;
    for (unsigned char byte : paragraph) {
        if (byte == ' ' || byte == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else if (!isControl(byte)) {
            word += static_cast<char>(byte);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Puts a word too long for any line on lines of its own; its last piece stays
// open in `line` so the next word may follow it.
void cutLongWord(std::string word, int columns, Lines& lines, std::string& line) {
    if (!line.empty()) lines.push_back(line);
    while (glyphCount(word) > columns) {
        const std::size_t cut = offsetAfter(word, columns);
        lines.push_back(word.substr(0, cut));
        word.erase(0, cut);
    }
    line = word;
}

}  // namespace

std::vector<std::vector<std::string>> TextPager::paginate(const std::string& text, int columns,
                                                          int linesPerPage) {
    if (columns < 1 || linesPerPage < 1) return {};
    Lines lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        const Lines wrapped = wrapParagraph(text.substr(start, end - start), columns);
        lines.insert(lines.end(), wrapped.begin(), wrapped.end());
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return group(lines, linesPerPage);
}

// One line of the text, wrapped; an empty line stays one empty line.
std::vector<std::string> TextPager::wrapParagraph(const std::string& paragraph, int columns) {
    Lines lines;
    std::string line;
    for (const std::string& word : wordsOf(paragraph)) {
        const int width = glyphCount(word);
        if (width > columns) {
            cutLongWord(word, columns, lines, line);
        } else if (line.empty()) {
            line = word;
        } else if (glyphCount(line) + 1 + width <= columns) {
            line += ' ' + word;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    lines.push_back(line);
    return lines;
}

// Fills pages in order. An empty line separates text, so it is left out where it
// would separate nothing: at the top of a page and after the last text.
std::vector<std::vector<std::string>> TextPager::group(const std::vector<std::string>& lines,
                                                       int linesPerPage) {
    std::vector<Lines> pages;
    Lines page;
    auto add = [&](const std::string& line) {
        page.push_back(line);
        if (static_cast<int>(page.size()) < linesPerPage) return;
        pages.push_back(std::move(page));
        page.clear();
    };
    int blanks = 0;  // empty lines waiting for text to follow them
    for (const std::string& line : lines) {
        if (line.empty()) {
            blanks += page.empty() ? 0 : 1;
            continue;
        }
        for (; blanks > 0 && !page.empty(); --blanks) add(std::string());
        blanks = 0;
        add(line);
    }
    if (!page.empty()) pages.push_back(std::move(page));
    return pages;
}
