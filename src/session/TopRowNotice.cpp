#include "session/TopRowNotice.h"

#include "gfx/InterfaceColours.h"

namespace {

constexpr int ROW_HEIGHT = 8;

// How many bytes the UTF-8 sequence starting with `lead` claims; 0 when `lead`
// starts none.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The text as the font's UTF-8 reader may take it: a broken sequence (a file name
// in another encoding) would make it read past the end, and shows as '?'; a
// control character shows as a space.
std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequenceLength(static_cast<unsigned char>(text[i]));
        bool whole = n > 0 && i + n <= text.size();
        for (std::size_t k = 1; whole && k < n; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            out += '?';
            ++i;
        } else if (n == 1 && static_cast<unsigned char>(text[i]) < 0x20) {
            out += ' ';
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

// The end of the row that starts at `from`: as many whole characters as fit in
// `width` pixels, cut back to the last space when a word would be split.
std::size_t rowEnd(const std::string& text, std::size_t from, int width) {
    std::size_t end = from;
    std::size_t lastSpace = std::string::npos;
    while (end < text.size()) {
        const std::size_t next = end + sequenceLength(static_cast<unsigned char>(text[end]));
        if (text_length(font, text.substr(from, next - from).c_str()) > width) break;
        if (text[end] == ' ') lastSpace = end;
        end = next;
    }
    if (end == from) return from + sequenceLength(static_cast<unsigned char>(text[from]));
    if (end < text.size() && text[end] != ' ' && lastSpace != std::string::npos && lastSpace > from)
        return lastSpace;
    return end;
}

}  // namespace

void TopRowNotice::set(const std::string& text) {
    const std::string fit = printable(text);
    if (fit == shown) return;
    shown = fit;
    drawn = false;
    showFor = 0;
}

void TopRowNotice::setFor(const std::string& text, std::uint32_t ms) {
    set(text);
    showFor = ms;
    started = false;
}

void TopRowNotice::tick(std::uint32_t nowMs) {
    if (showFor == 0) return;
    if (!started) {
        started = true;
        startMs = nowMs;
        return;
    }
    if (nowMs - startMs >= showFor) set("");
}

void TopRowNotice::show(BITMAP* dest) {
    if (drawn || !dest) return;
    drawn = true;
    draw(dest);
}

void TopRowNotice::draw(BITMAP* dest) const {
    rectfill(dest, 0, 0, WIDTH - 1, ROWS * ROW_HEIGHT - 1, 0);
    const int colour = makecol(InterfaceColours::NOTICE_TEXT.r, InterfaceColours::NOTICE_TEXT.g,
                               InterfaceColours::NOTICE_TEXT.b);
    std::size_t at = 0;
    for (int row = 0; row < ROWS; ++row) {
        while (at < shown.size() && shown[at] == ' ') ++at;
        if (at >= shown.size()) return;
        const std::size_t end = rowEnd(shown, at, WIDTH);
        textout_ex(dest, font, shown.substr(at, end - at).c_str(), 0, row * ROW_HEIGHT, colour, 0);
        at = end;
    }
}
