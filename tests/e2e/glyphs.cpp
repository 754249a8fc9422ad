// Prints the library's default 8x8 font as a binary PGM strip, characters 32 to
// 126 side by side (glyph pixels 1, background 0). The end-to-end tests read
// the game's text back from screenshots with it, so they compare against the
// very glyphs the game draws instead of a copy of the font kept in the tests.
#include <allegro.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr int FIRST_CHAR = 32;
constexpr int LAST_CHAR = 126;
constexpr int GLYPH_SIZE = 8;

void writeStrip(BITMAP* strip) {
    std::printf("P5\n%d %d\n255\n", strip->w, strip->h);
    for (int y = 0; y < strip->h; ++y) {
        for (int x = 0; x < strip->w; ++x) std::putchar(getpixel(strip, x, y));
    }
}

}  // namespace

int main() {
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0) {
        std::fprintf(stderr, "glyphs: the library did not start: %s\n", allegro_error);
        return 1;
    }
    set_color_depth(8);
    const int count = LAST_CHAR - FIRST_CHAR + 1;
    BITMAP* strip = create_bitmap(count * GLYPH_SIZE, GLYPH_SIZE);
    if (!strip) {
        std::fprintf(stderr, "glyphs: no memory for the strip\n");
        return 1;
    }
    for (int c = FIRST_CHAR; c <= LAST_CHAR; ++c) {
        const char text[2] = {static_cast<char>(c), '\0'};
        textout_ex(strip, font, text, (c - FIRST_CHAR) * GLYPH_SIZE, 0, 1, 0);
    }
    writeStrip(strip);
    destroy_bitmap(strip);
    allegro_exit();
    return 0;
}
