/*
 * Turns base64 text into bytes in one pass. Each character is mapped to its six-bit value and
 * shifted into a group, and every fourth one releases three bytes. What is left at the end,
 * together with the padding counted, decides whether the text is whole and how many last bytes it
 * gives. Bytes are appended as they come, so a failed call leaves those already decoded in the
 * output.
 */
#include "tmx/Base64.h"

namespace tmx {

namespace {

constexpr int WHITESPACE = -2;
constexpr int INVALID = -1;

int sextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') return WHITESPACE;
    return INVALID;
}

}  // namespace

bool Base64::decode(const char* text, std::size_t size, std::vector<std::uint8_t>& out,
                    std::string& why) {
    out.reserve(out.size() + size / 4 * 3);
    std::uint32_t group = 0;
    int inGroup = 0;  // sextets gathered in `group`
    int padding = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        // Refused before two sextets are in, since one sextet cannot fill a byte, and once sextets
        // and padding already make four.
        if (c == '=') {
            // Padding stands for the one or two missing sextets of the last group.
            if (inGroup < 2 || inGroup + padding >= 4) {
                why = "base64 text has '=' padding where no group ends";
                return false;
            }
            ++padding;
            continue;
        }
        const int sextet = sextetOf(c);
        if (sextet == WHITESPACE) continue;
        if (sextet == INVALID || padding > 0) {
            why = padding > 0 ? "base64 text goes on after its '=' padding"
                              : "base64 text holds a character outside its alphabet";
            return false;
        }
        group = group << 6 | static_cast<std::uint32_t>(sextet);
        if (++inGroup == 4) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            inGroup = 0;
        }
    }
    // Unpadded ends such as "TWE" stop here (3 + 0); empty text and whole groups pass with nothing
    // pending.
    if (inGroup + padding != 4 && !(inGroup == 0 && padding == 0)) {
        why = "base64 text does not end on a whole group of four characters";
        return false;
    }
    if (inGroup == 3) {
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    } else if (inGroup == 2) {
        // Two sextets are 12 bits, of which the low 4 are filler: "TQ==" gathers 19 << 6 | 16 =
        // 1232, and 1232 >> 4 = 77, 'M'.
        out.push_back(static_cast<std::uint8_t>(group >> 4));
    }
    return true;
}

}  // namespace tmx
