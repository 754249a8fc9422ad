/*
 * read() takes one key after another; a known key hands over to readEntry(), which takes the
 * separator and the value, and what was read is echoed to the log. The cursor only moves forward
 * and `stopped` is never cleared, so after a failed read the loop ends at its next token, with the
 * defaults or the last good values kept. A reader serves for one read().
 */
#include "support/ReferenceConfigReader.h"

namespace tavofuzz {
namespace {

constexpr std::size_t TOKEN_KEPT = 79;

bool isBlank(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// What a C string holding these bytes shows: everything before the first NUL.
std::string asCString(const std::string& bytes) { return std::string(bytes.c_str()); }

}  // namespace

ReferenceConfigReader::ReferenceConfigReader(const std::uint8_t* data, std::size_t size)
    : data(data), size(size) {}

void ReferenceConfigReader::skipSpace() {
    while (cursor < size && isBlank(data[cursor])) ++cursor;
}

bool ReferenceConfigReader::nextToken(std::string& token) {
    if (stopped) return false;
    skipSpace();
    if (cursor == size) {
        stopped = true;
        return false;
    }
    std::string bytes;
    while (cursor < size && !isBlank(data[cursor])) {
        // Bytes past the limit are still consumed, so a run of 100 bytes is one token and not one
        // of 79 and another of 21.
        if (bytes.size() < TOKEN_KEPT) bytes.push_back(static_cast<char>(data[cursor]));
        ++cursor;
    }
    token = bytes;
    return true;
}

bool ReferenceConfigReader::nextSize(std::int32_t& value) {
    if (stopped) return false;
    skipSpace();
    bool negative = false;
    if (cursor < size && (data[cursor] == '+' || data[cursor] == '-')) {
        negative = data[cursor] == '-';
        ++cursor;
    }
    if (cursor == size || !isDigit(data[cursor])) {
        stopped = true;
        return false;
    }
    // Saturates far above the 32-bit range, so any number of digits is safe.
    std::int64_t magnitude = 0;
    while (cursor < size && isDigit(data[cursor])) {
        if (magnitude < (std::int64_t{1} << 40)) magnitude = magnitude * 10 + (data[cursor] - '0');
        ++cursor;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // -2147483648 passes, while 2147483648 stops the reading and leaves `value` untouched.
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) {
        stopped = true;
        return false;
    }
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

template <typename ReadValue>
void ReferenceConfigReader::readEntry(std::string& token, ReadValue readValue) {
    // On failure the token keeps the key, which is then echoed twice: a file ending after
    // "CharacterSet" logs "CharacterSet CharacterSet npc.pcx".
    nextToken(token);  // the separator becomes the token in hand
    result.log += ' ' + asCString(token) + ' ';
    result.log += readValue();
}

ReferenceConfig ReferenceConfigReader::read() {
    std::string token;
    while (nextToken(token)) {
        result.log += asCString(token);
        if (asCString(token) == "CharacterSet") {
            readEntry(token, [this] {
                std::string name;
                if (nextToken(name)) result.spriteSheet = asCString(name);
                return result.spriteSheet;
            });
        }
        // Tested even after an entry was read, since the token is now that entry's separator:
        // "CharacterSet CharacterSizeX a.pcx = 20" sets both the sheet and a width of 20.
        if (asCString(token) == "CharacterSizeX") {
            readEntry(token, [this] {
                nextSize(result.frameWidth);
                return std::to_string(result.frameWidth);
            });
        }
        if (asCString(token) == "CharacterSizeY") {
            readEntry(token, [this] {
                nextSize(result.frameHeight);
                return std::to_string(result.frameHeight);
            });
        }
        result.log += '\n';
    }
    return result;
}

}  // namespace tavofuzz
