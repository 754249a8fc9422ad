#pragma once
// Test helpers: the library without a display, memory bitmaps, scratch folders.
#include <allegro.h>

#include <string>

#include "gfx/BitmapPtr.h"

namespace tavotest {

// Installs the library with SYSTEM_NONE once per process, 8-bit colour, a
// greyscale-free test palette (see Headless.cpp) and a 640x480 memory bitmap
// standing in for `screen`. Safe to call from every test.
void useHeadlessAllegro();

// The memory bitmap that `screen` points at; cleared to 0 by clearScreen().
BITMAP* testScreen();
void clearScreen();

// The game's own bitmap owner (gfx/BitmapPtr.h), under the name the tests use.
using BitmapPtr = ::BitmapPtr;

// A w x h 8-bit memory bitmap filled with `colour`.
BitmapPtr makeBitmap(int w, int h, int colour = 0);

// Counts pixels of `colour` in the rectangle (x, y, w, h) of `bmp`.
int countPixels(BITMAP* bmp, int x, int y, int w, int h, int colour);

// Makes a fresh folder, enters it, and on destruction returns and removes it.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    const std::string& path() const { return dir; }
    // Writes `content` to `name` inside the folder.
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;

  private:
    std::string previous;
    std::string dir;
};

}  // namespace tavotest
