#include "app/StatusLine.h"

#include <cstring>

int statusLine = 0;
PALETTE startupPalette = {};

namespace {

// Status lines are short; a longer text is cut to this many bytes, terminator
// included, before it is fitted to the screen.
constexpr int FITTED_TEXT_SIZE = 256;

// Copies into `buffer` the longest leading run of whole characters of `text`
// that leaves `tailSize` bytes free (terminator included) within `size` bytes.
// Returns the number of characters copied; `*bytes` receives their byte count.
int copyLeadingCharacters(const char* text, char* buffer, int size, int tailSize, int* bytes) {
    int characters = 0;
    int used = 0;
    const char* next = text;
    while (ugetc(next) != 0) {
        const int width = uwidth(next);
        if (used + width + tailSize > size) break;
        std::memcpy(buffer + used, next, width);
        used += width;
        next += width;
        ++characters;
    }
    *bytes = used;
    return characters;
}

// `text` itself when it fits in `maxWidth` pixels, otherwise the longest
// leading part of it followed by "..." that fits, written into `buffer`.
const char* fitToWidth(const char* text, int maxWidth, char* buffer, int size) {
    if (text_length(font, text) <= maxWidth) return text;

    // The conversion may hand back its input instead of filling the buffer.
    char converted[16];
    const char* ellipsis = uconvert_ascii("...", converted);
    const int ellipsisSize = ustrsizez(ellipsis);

    int bytes = 0;
    int characters = copyLeadingCharacters(text, buffer, size, ellipsisSize, &bytes);
    for (;;) {
        std::memcpy(buffer + bytes, ellipsis, ellipsisSize);
        if (characters == 0 || text_length(font, buffer) <= maxWidth) break;
        --characters;
        bytes = uoffset(buffer, characters);
    }
    return buffer;
}

}  // namespace

void printStatusLine(const char* text, int colour) {
    if (screen) {
        char fitted[FITTED_TEXT_SIZE];
        // _textmode is the background textout would use: opaque colour 0 unless
        // someone changed the library's text mode.
        textout_ex(screen, font, fitToWidth(text, screen->w, fitted, sizeof fitted), 0,
                   statusLine * 10, colour, _textmode);
    }
    ++statusLine;
}
