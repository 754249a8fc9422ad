#pragma once
// A set owns one bitmap (a sheet loaded from a file, or a copy) and draws
// rectangles of it with masked_blit, so palette index 0 is transparent.
// The bitmap is destroyed in exactly one place: when it is replaced or the set dies.
// [main thread only]
#include <allegro.h>

#include <cstdint>

#include "gfx/BitmapPtr.h"

// The palette of the file loaded last by any set. The screen shows it only on
// applyPalette(); sheets are drawn in the start-up palette's indices.
extern PALETTE sharedPalette;

class GFXSet {
  public:
    explicit GFXSet(int flags);
    explicit GFXSet(const char* fileName);  // loads; prints a status line on success
    explicit GFXSet(BITMAP* source);        // copies `source`; the caller keeps it
    virtual ~GFXSet();
    GFXSet(const GFXSet&) = delete;
    GFXSet& operator=(const GFXSet&) = delete;

    // 0 loaded (and a status line printed), -1 not loaded: the set is then empty.
    virtual int loadfile(const char* fileName);
    // 0 copied, or empty when `source` is null; -1 when no bitmap could be created.
    virtual int copyBitmap(BITMAP* source);
    virtual bool isEmpty();
    // -1 empty set; 0 otherwise (nothing drawn into a null `dest`).
    virtual int drawRegion(BITMAP* dest, int sourceX, int sourceY, int destX, int destY, int width,
                           int height);
    virtual void applyPalette();

    int bitmapWidth();
    int bitmapHeight();
    int getFlags() const { return flags; }
    BITMAP* getBitmap() const { return bitmap.get(); }  // still owned by the set

  protected:
    void releaseBitmap();
    // Replace the held bitmap by the file's picture (filling sharedPalette);
    // false when nothing could be loaded, and the set is then empty.
    bool loadBitmapFile(const char* fileName);
    // Replace the held bitmap by an uninitialised one of the source's size;
    // false when the source is null or no bitmap could be created.
    bool createCopyTarget(BITMAP* source);

    int flags;
    BitmapPtr bitmap;  // owned; empty when the set is
};
