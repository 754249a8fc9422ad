#include "app/ScreenRoutines.h"

#include <allegro.h>

#include "app/KeyWait.h"
#include "app/StatusLine.h"
#include "gfx/BitmapPtr.h"
#include "gfx/PictureFile.h"

namespace {

constexpr int FADE_IN_SPEED = 1;
constexpr int FLASH_SPEED = 32;
constexpr int FADE_OUT_SPEED = 2;
constexpr int TITLE_Y = 8;

// The library's readers believe whatever size a header declares; a picture whose
// header PictureFile refuses counts as one that does not load.
BitmapPtr loadCheckedPicture(const char* fileName, RGB* palette) {
    if (PictureFile(fileName).isRefused()) return nullptr;
    return loadBitmap(fileName, palette);
}

}  // namespace

int showSplash() {
    PALETTE white;
    for (int i = 0; i < PAL_SIZE; ++i) white[i].r = white[i].g = white[i].b = 63;
    PALETTE picture;
    BitmapPtr title = loadCheckedPicture("pelmora.bmp", picture);
    if (!title) return -1;
    BitmapPtr logo = loadCheckedPicture("korvu.bmp", picture);
    if (!logo) return -1;
    draw_sprite(logo.get(), title.get(), logo->w / 2 - title->w / 2, TITLE_Y);
    clear_bitmap(screen);
    set_palette(black_palette);
    stretch_blit(logo.get(), screen, 0, 0, logo->w, logo->h, 0, 0, SCREEN_W, SCREEN_H);
    fade_in_range(picture, FADE_IN_SPEED, 0, 127);
    fade_in_range(picture, FADE_IN_SPEED, 128, 143);
    waitForKeyOrStop();
    fade_in(white, FLASH_SPEED);
    set_palette(picture);
    fade_out(FADE_OUT_SPEED);
    clear_bitmap(screen);
    set_palette(startupPalette);
    return 0;
}

int showTestText() {
    // Background 0 keeps the look of the default opaque text mode.
    textout_centre_ex(screen, font, "Hello World!", SCREEN_W / 2, SCREEN_H / 2,
                      makecol(255, 255, 255), 0);
    waitForKeyOrStop();
    return 0;
}
