#pragma once
// The one owner type for a library bitmap: destroy_bitmap runs exactly once, when
// the owner goes. Getters elsewhere hand out the raw BITMAP* as a borrow.
#include <allegro.h>

#include <memory>

struct BitmapDeleter {
    void operator()(BITMAP* bitmap) const {
        if (bitmap) destroy_bitmap(bitmap);
    }
};

using BitmapPtr = std::unique_ptr<BITMAP, BitmapDeleter>;
