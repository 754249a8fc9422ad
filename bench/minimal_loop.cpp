// The library's share of the game's frame in a real window, with no engine:
// the same 640x480 8-bit window and palette, the same two timers, and per frame
// one keypressed, 280 tile masked_blits and the hero into a 320x224 buffer, one
// 2x stretch_blit to the screen inside one acquire of it (which on X holds the
// driver's lock, so its painting thread waits for the whole picture) and the fps
// text, drawn and refreshed the way the game does it. scripts/fps-real.sh reads its rate off the
// screen beside the game's. Runs from the game's run folder; Esc ends it.
#include <allegro.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "LibraryFloor.h"

namespace {

std::atomic<unsigned> ticks{0};
std::atomic<int> seconds{0};

// [runs in the timer thread]
void tickTimer() { ticks.fetch_add(1, std::memory_order_relaxed); }
// [runs in the timer thread]
void secondTimer() { seconds.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

int main() {
    set_color_depth(8);
    if (install_allegro(SYSTEM_AUTODETECT, &errno, nullptr) != 0) {
        std::fprintf(stderr, "minimal_loop: no library: %s\n", allegro_error);
        return 1;
    }
    install_keyboard();
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) {
        std::fprintf(stderr, "minimal_loop: no mode: %s\n", allegro_error);
        return 1;
    }
    PALETTE palette;
    if (BITMAP* picture = load_bitmap("colorpal.pcx", palette)) destroy_bitmap(picture);
    set_palette(palette);
    install_int(tickTimer, 1);  // the game runs its 1 ms animation timer too
    install_int(secondTimer, 1000);
    {
        tavobench::LibraryFloor floor("npc.pcx", tavobench::CELL_SIZE, tavobench::CELL_SIZE);
        char text[80] = "";
        int frames = 0;
        int shownSeconds = 0;
        bool running = true;
        while (running) {
            if (keypressed() && (readkey() >> 8) == KEY_ESC) running = false;
            floor.renderTiles();
            floor.renderSprites(1);
            floor.show(screen);
            if (seconds.load(std::memory_order_relaxed) > 0) {
                ++shownSeconds;
                std::snprintf(text, sizeof text, "fps:%3d II sec:%3d", frames, shownSeconds);
                seconds.store(0, std::memory_order_relaxed);
                frames = 0;
            }
            floor.fpsText(screen, text);
            ++frames;
        }
    }
    allegro_exit();
    return 0;
}
