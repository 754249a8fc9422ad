/*
 * Parses a whole text as one number with std::from_chars, answering false when anything is left
 * over.
 */
#include "tmx/Numbers.h"

#include <charconv>
#include <cmath>

namespace tmx {

bool Numbers::parseInteger(std::string_view text, std::int64_t& value) {
    const char* end = text.data() + text.size();
    const std::from_chars_result r = std::from_chars(text.data(), end, value);
    // For "12px" the result is false, yet value has already become 12.
    return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

bool Numbers::parseReal(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    const std::from_chars_result r = std::from_chars(text.data(), end, value);
    // from_chars accepts "inf" and "nan", so isfinite has to refuse them.
    return !text.empty() && r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

}  // namespace tmx
