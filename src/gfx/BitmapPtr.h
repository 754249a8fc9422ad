#pragma once
// The one owner of a library bitmap: destroy_bitmap runs exactly once, when the
// owner is reset, replaced or goes out of scope. Whoever holds the BitmapPtr owns
// the picture; everyone else borrows it through get() and never destroys it.
// The order in which owners go is the order their bitmaps are destroyed in, so a
// class states its teardown order simply by the order of its members.
#include <allegro.h>

#include <memory>

struct BitmapDeleter {
    void operator()(BITMAP* bitmap) const {
        if (bitmap) destroy_bitmap(bitmap);
    }
};

using BitmapPtr = std::unique_ptr<BITMAP, BitmapDeleter>;

// A w x h memory bitmap in the current colour depth, uninitialised; empty when
// the library cannot make one.
inline BitmapPtr newBitmap(int w, int h) { return BitmapPtr(create_bitmap(w, h)); }

// The same in an explicit colour depth.
inline BitmapPtr newBitmap(int depth, int w, int h) {
    return BitmapPtr(create_bitmap_ex(depth, w, h));
}

// The picture in `fileName` (its palette into `palette`); empty when it does not
// load. The caller checks the header first (see PictureFile).
inline BitmapPtr loadBitmap(const char* fileName, RGB* palette) {
    return BitmapPtr(load_bitmap(fileName, palette));
}
