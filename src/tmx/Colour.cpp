/*
 * Reads six or eight hex digits into a packed colour, writing the result only when the whole text
 * is valid.
 */
#include "tmx/Colour.h"

namespace tmx {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool Colour::parse(std::string_view text, std::uint32_t& argb) {
    if (!text.empty() && text[0] == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0) return false;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    // "#ff0000" gives 0xFFFF0000, while "#80ff0000" keeps its own alpha and gives 0x80FF0000.
    argb = text.size() == 6 ? 0xFF000000u | value : value;
    return true;
}

}  // namespace tmx
