// Prints the library's default 8x8 font, characters 32 to 126, as text: a line
// with the character code, then eight lines of eight '#' or '.' characters.
// scripts/fps-real.sh reads the fps text off a screenshot by matching against
// these, the very glyphs the game draws.
#include <allegro.h>

#include <cerrno>
#include <cstdio>

int main() {
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0) {
        std::fprintf(stderr, "font_glyphs: no library: %s\n", allegro_error);
        return 1;
    }
    set_color_depth(8);
    BITMAP* cell = create_bitmap(8, 8);
    if (!cell) return 1;
    for (int c = 32; c <= 126; ++c) {
        const char text[2] = {static_cast<char>(c), '\0'};
        textout_ex(cell, font, text, 0, 0, 1, 0);
        std::printf("%d\n", c);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) std::putchar(getpixel(cell, x, y) ? '#' : '.');
            std::putchar('\n');
        }
    }
    destroy_bitmap(cell);
    allegro_exit();
    return 0;
}
