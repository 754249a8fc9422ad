/*
 * Starts Allegro without a display on the first call and points the global `screen` at a bitmap
 * held here; memoryScreen() runs the same setup first, so either function may be called first.
 */
#include "support/HeadlessLibrary.h"

#include <cerrno>
#include <cstdlib>

namespace tavofuzz {
namespace {

BITMAP* screenStandIn = nullptr;

}  // namespace

void useHeadlessLibrary() {
    if (screenStandIn) return;
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) std::abort();
    set_color_depth(8);
    PALETTE grey;
    for (int i = 0; i < 256; ++i) {
        // Palette channels hold 0 to 63, so index 255 gives 255 / 4 = 63.
        grey[i].r = grey[i].g = grey[i].b = static_cast<unsigned char>(i / 4);
        grey[i].filler = 0;  // copied and compared whole by whoever reads the palette back
    }
    set_palette(grey);
    screenStandIn = create_bitmap(640, 480);
    if (!screenStandIn) std::abort();
    clear_to_color(screenStandIn, 0);
    screen = screenStandIn;
}

BITMAP* memoryScreen() {
    useHeadlessLibrary();
    return screenStandIn;
}

}  // namespace tavofuzz
