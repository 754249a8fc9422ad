#pragma once
// Reads a PCX, BMP, PNG or JPEG picture as it is in the file: its own colour depth and,
// for an 8-bit picture, its own palette. Nothing is converted to the screen's
// depth here; PaletteMapper does that against the palette the caller chooses.
// Every file passes PictureFile's header check first, so a header that lies
// about its size is refused before the library allocates for it.
// [main thread only: the library's loaders are not thread-safe]
#include <allegro.h>

#include <string>

#include "gfx/BitmapPtr.h"

struct LoadedPicture {
    BitmapPtr bitmap;       // owned here; null when nothing was loaded
    PALETTE palette{};      // the file's palette; meaningful when `paletted`
    bool paletted = false;  // 8 bits per pixel, so `palette` is the file's own
};

class PictureLoader {
  public:
    // True with `out` filled, false with `error` saying why (in words for a player).
    static bool load(const std::string& path, LoadedPicture& out, std::string& error);

  private:
    static void registerTypes();  // PNG and JPEG, once per process; later calls do nothing
};
