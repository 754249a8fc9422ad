#include "gfx/GFXSet.h"

#include <cstdio>

#include "app/StatusLine.h"
#include "gfx/PictureFile.h"

PALETTE sharedPalette;

namespace {

// Room for the prefix and a file name of any sensible length; a longer name is
// cut here, and the status line cuts whatever is wider than the screen.
constexpr int LOADED_TEXT_SIZE = 256;

}  // namespace

// The constructors name GFXSet's own loadfile and copyBitmap on purpose: a grid
// set built from a file must still print the status line, and one built from a
// bitmap must still copy with the mask applied.
GFXSet::GFXSet(int flags) : flags(flags) {}

GFXSet::GFXSet(const char* fileName) : flags(0) { GFXSet::loadfile(fileName); }

GFXSet::GFXSet(BITMAP* source) : flags(0) { GFXSet::copyBitmap(source); }

GFXSet::~GFXSet() { releaseBitmap(); }

int GFXSet::loadfile(const char* fileName) {
    if (!loadBitmapFile(fileName)) return -1;
    char text[LOADED_TEXT_SIZE];
    std::snprintf(text, sizeof text, "GFXSet::loadfile \"%s\" loaded", fileName);
    printStatusLine(text, makecol(255, 255, 255));
    return 0;
}

int GFXSet::copyBitmap(BITMAP* source) {
    if (!createCopyTarget(source)) return source ? -1 : 0;
    // The mask pass turns the source's mask colour into 0, whatever the depths.
    clear_bitmap(bitmap.get());
    masked_blit(source, bitmap.get(), 0, 0, 0, 0, bitmap->w, bitmap->h);
    return 0;
}

bool GFXSet::isEmpty() { return bitmap == nullptr; }

int GFXSet::drawRegion(BITMAP* dest, int sourceX, int sourceY, int destX, int destY, int width,
                       int height) {
    if (isEmpty()) return -1;
    if (!dest) return 0;
    // Allegro clips against the destination; no clipping is needed here.
    masked_blit(bitmap.get(), dest, sourceX, sourceY, destX, destY, width, height);
    return 0;
}

void GFXSet::applyPalette() { set_palette(sharedPalette); }

int GFXSet::bitmapWidth() { return isEmpty() ? 0 : bitmap->w; }

int GFXSet::bitmapHeight() { return isEmpty() ? 0 : bitmap->h; }

void GFXSet::releaseBitmap() { bitmap.reset(); }

bool GFXSet::loadBitmapFile(const char* fileName) {
    // The old picture goes first, so a failed reload leaves the set empty rather
    // than showing a sheet the caller meant to replace.
    releaseBitmap();
    if (!fileName) return false;
    // The library believes whatever size a header declares; see PictureFile.
    if (PictureFile(fileName).isRefused()) return false;
    bitmap = loadBitmap(fileName, sharedPalette);
    return bitmap != nullptr;
}

bool GFXSet::createCopyTarget(BITMAP* source) {
    releaseBitmap();
    if (!source) return false;
    bitmap = newBitmap(source->w, source->h);
    return bitmap != nullptr;
}
