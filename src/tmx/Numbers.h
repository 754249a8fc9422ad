#pragma once
// Numbers as a map file writes them: plain decimal, no locale, nothing after the
// digits. A text that is anything else is not a number, so the reader can say so
// instead of reading a prefix or a zero.
#include <cstdint>
#include <string_view>

namespace tmx {

class Numbers {
  public:
    // A whole decimal number with an optional '-'; false when `text` is not one or
    // does not fit in 64 bits.
    static bool parseInteger(std::string_view text, std::int64_t& value);
    // A finite decimal number such as "12", "-0.5" or "1e-05".
    static bool parseReal(std::string_view text, double& value);
};

}  // namespace tmx
