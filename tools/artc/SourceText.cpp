/*
 * Loads a file into lines and hands them out through one shared position, so directives and grid
 * rows can alternate. A line is consumed once and there is no way back.
 */
#include "artc/SourceText.h"

#include <fstream>
#include <sstream>

#include "artc/SourceError.h"

namespace artc {

SourceText SourceText::fromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw SourceError(path + ": cannot open the file");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return SourceText(path, std::move(lines));
}

SourceText::SourceText(std::string name, std::vector<std::string> lines)
    : fileName(std::move(name)), lines(std::move(lines)) {}

bool SourceText::nextDirective(std::vector<std::string>& words) {
    while (current < lines.size()) {
        // The position moves on before the line is used, so it equals the 1-based number that
        // fail() prints.
        words = splitWords(lines[current++]);
        if (!words.empty()) return true;
    }
    return false;
}

const std::string& SourceText::nextRow(const std::string& whatIsMissing) {
    // At the end the position stays put, so the fault names the last line.
    if (current >= lines.size()) fail("the file ends where " + whatIsMissing + " should follow");
    return lines[current++];
}

int SourceText::number(const std::string& word, const std::string& what) const {
    // Six digits at most keep std::stoi from overflowing; a sign is refused, so results run from 0
    // to 999999.
    bool digitsOnly = !word.empty() && word.size() <= 6 &&
                      word.find_first_not_of("0123456789") == std::string::npos;
    if (!digitsOnly) fail("\"" + word + "\" is not a number (" + what + ")");
    return std::stoi(word);
}

void SourceText::fail(const std::string& message) const {
    std::ostringstream text;
    text << fileName << ':' << current << ": " << message;
    throw SourceError(text.str());
}

std::vector<std::string> SourceText::splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        // Only a leading '#' starts a comment; "a#b" stays one word.
        if (word[0] == '#') break;
        words.push_back(word);
    }
    return words;
}

}  // namespace artc
