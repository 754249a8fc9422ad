#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace artc {

// One art source file, read line by line. Directive lines are split into words (blank lines and
// lines starting with '#' are skipped, a word starting with '#' ends the line); grid rows are
// taken verbatim, because '.' and other punctuation are pixels there. Every fault is reported
// through fail(), which names the file and the line being read.
class SourceText {
  public:
    // Reads the whole file; throws SourceError when it cannot be opened.
    static SourceText fromFile(const std::string& path);
    SourceText(std::string name, std::vector<std::string> lines);

    const std::string& name() const { return fileName; }

    // Moves to the next directive line and splits it; false at the end of the file.
    bool nextDirective(std::vector<std::string>& words);
    // Moves to the next line and returns it unchanged (a trailing '\r' removed); fails at the end.
    const std::string& nextRow(const std::string& whatIsMissing);

    // A non-negative decimal number, or a fault naming `what` the word should have been.
    int number(const std::string& word, const std::string& what) const;

    [[noreturn]] void fail(const std::string& message) const;

  private:
    static std::vector<std::string> splitWords(const std::string& line);

    std::string fileName;
    std::vector<std::string> lines;
    std::size_t current = 0;  // 1-based number of the line last read; 0 before the first
};

}  // namespace artc
