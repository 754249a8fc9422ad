#include "engine/GameConfig.h"

#include <cctype>
#include <cstring>
#include <istream>
#include <ostream>

namespace {

// Reads the next white-space separated token into `buffer`. A token longer than
// the buffer keeps its first 79 characters and the rest of it is skipped, so an
// over-long name can never spill into the next token or past the buffer.
// False when no token could be read; the buffer then keeps what it held.
bool readToken(std::istream& in, char (&buffer)[CONFIG_TOKEN_SIZE]) {
    std::istream::sentry skipSpace(in);
    if (!skipSpace) return false;
    int length = 0;
    std::streambuf* source = in.rdbuf();
    for (;;) {
        int c = source->sgetc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            break;
        }
        if (std::isspace(static_cast<unsigned char>(c))) break;
        if (length < CONFIG_TOKEN_SIZE - 1) buffer[length++] = static_cast<char>(c);
        source->sbumpc();
    }
    if (length == 0) {
        in.setstate(std::ios::failbit);
        return false;
    }
    buffer[length] = '\0';
    return true;
}

// A size keeps its value unless a whole 32-bit number could be read.
void readSize(std::istream& in, std::int32_t& size) {
    std::int32_t value = 0;
    if (in >> value) size = value;
}

// Key, separator, value: the value is read by `readValue`, then the line is echoed.
template <typename ReadValue>
void readEntry(std::istream& in, std::ostream& log, char (&token)[CONFIG_TOKEN_SIZE],
               ReadValue readValue) {
    readToken(in, token);
    log << ' ' << token << ' ';
    readValue();
}

}  // namespace

void readGameConfig(std::istream& in, std::ostream& log, GameConfig& config) {
    char token[CONFIG_TOKEN_SIZE] = "";
    while (readToken(in, token)) {
        log << token;
        // The tests run one after the other on the token in hand: after a match
        // the separator is the token in hand for the later ones.
        if (std::strcmp(token, "CharacterSet") == 0) {
            readEntry(in, log, token, [&] {
                readToken(in, config.spriteSheet);
                log << config.spriteSheet;
            });
        }
        if (std::strcmp(token, "CharacterSizeX") == 0) {
            readEntry(in, log, token, [&] {
                readSize(in, config.frameWidth);
                log << config.frameWidth;
            });
        }
        if (std::strcmp(token, "CharacterSizeY") == 0) {
            readEntry(in, log, token, [&] {
                readSize(in, config.frameHeight);
                log << config.frameHeight;
            });
        }
        log << std::endl;
    }
}
