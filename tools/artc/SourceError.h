#pragma once
#include <stdexcept>
#include <string>

namespace artc {

// A fault in an art source, already worded for the person who edits it: the message names the
// file and line ("art/hero.txt:12: ...") so the build log points straight at the culprit.
class SourceError : public std::runtime_error {
  public:
    explicit SourceError(const std::string& message);
};

}  // namespace artc
