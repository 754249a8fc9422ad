#pragma once
// Finds where a value sits in the text of a JSON file, from its JSON pointer
// ("/layers/2/data"), by walking the text itself: the parsed document keeps no
// positions. Used only when something is refused, so that the message can give a
// line; the text has already been parsed, so it is valid JSON.
#include <cstddef>
#include <string>
#include <string_view>

namespace tmx {

class JsonLocator {
  public:
    // Borrows `text` for the life of this object.
    explicit JsonLocator(std::string_view text) : text(text) {}

    // The offset of the value `pointer` names, or npos when it is not found. The
    // pointer's names are plain: the reader names members without '~' or '/'.
    std::size_t find(const std::string& pointer) const;

  private:
    bool enter(const std::string& step, std::size_t& at) const;
    bool enterMember(const std::string& name, std::size_t& at) const;
    bool enterElement(const std::string& index, std::size_t& at) const;
    std::size_t skipBlank(std::size_t at) const;
    std::size_t skipString(std::size_t at) const;  // `at` on the opening quote
    std::size_t skipValue(std::size_t at) const;

    std::string_view text;
};

}  // namespace tmx
