#include "app/VideoSystem.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/StatusLine.h"
#include "gfx/BitmapPtr.h"
#include "gfx/PictureFile.h"

namespace {

constexpr const char* NO_MODE_FORMAT = "Unable to set any graphic mode\n%s\n";

// The library came up but no mode could be set: tell the user the library's way
// (a message box where there is one) and end the run.
[[noreturn]] void failWithoutMode() {
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_message(NO_MODE_FORMAT, allegro_error);
    allegro_exit();
    std::exit(1);
}

// The library itself did not come up (no display, for one): any further library
// call would crash, so the same message goes to standard error instead.
[[noreturn]] void failWithoutLibrary() {
    std::fprintf(stderr, NO_MODE_FORMAT, allegro_error);
    std::exit(1);
}

}  // namespace

VideoSystem::VideoSystem() : VideoSystem(GFX_AUTODETECT_WINDOWED, 640, 480, 8) {}

VideoSystem::VideoSystem(int mode, int width, int height, int depth) {
    initialise(mode, width, height, depth);
}

VideoSystem::~VideoSystem() { allegro_exit(); }

void VideoSystem::initialise(int mode, int width, int height, int depth) {
    set_color_depth(depth);
    // No exit hook: allegro_exit is called explicitly, by the destructor or on failure.
    if (install_allegro(SYSTEM_AUTODETECT, &errno, nullptr) != 0) failWithoutLibrary();
    install_keyboard();
    if (set_gfx_mode(mode, width, height, 0, 0) != 0) failWithoutMode();
    loadStartupPalette("colorpal.pcx");
    set_palette(startupPalette);
}

int VideoSystem::loadStartupPalette(const char* fileName) {
    // The palette picture goes through the same header check as the sheets: the
    // library's readers believe whatever size a header declares.
    if (PictureFile(fileName).isRefused()) return -1;
    // A reader may fill part of the palette before it gives up on a file, so the
    // palette is read aside and taken only from a picture that loaded.
    PALETTE read;
    // Only its palette is wanted: the picture is destroyed as soon as it loaded.
    if (!loadBitmap(fileName, read)) return -1;
    std::memcpy(startupPalette, read, sizeof(PALETTE));
    return 0;
}
