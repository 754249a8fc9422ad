#pragma once
// The base64 text of a layer's <data>. Tiled wraps and indents it, so whitespace
// is allowed anywhere and skipped; anything else outside the alphabet, or padding
// before the end, makes the text invalid.
#include <cstdint>
#include <string>
#include <vector>

namespace tmx {

class Base64 {
  public:
    // Appends the decoded bytes of `text` (length `size`) to `out`; false with
    // `why` set when the text is not valid base64.
    static bool decode(const char* text, std::size_t size, std::vector<std::uint8_t>& out,
                       std::string& why);
};

}  // namespace tmx
