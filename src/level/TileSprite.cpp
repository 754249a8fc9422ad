/*
 * Repeats one picture side by side in a temporary strip and builds the SpriteSet from it, with the
 * picture's own size as the frame size.
 */
#include "level/TileSprite.h"

#include "gfx/BitmapPtr.h"

std::unique_ptr<SpriteSet> TileSprite::of(BITMAP* picture) {
    if (!picture) return std::make_unique<SpriteSet>(1, 1);
    const int w = picture->w, h = picture->h;
    // A picture 16 pixels wide needs a strip of 192.
    BitmapPtr strip(create_bitmap_ex(bitmap_color_depth(picture), w * WALK_FRAMES, h));
    if (!strip) return std::make_unique<SpriteSet>(w, h);
    for (int frame = 0; frame < WALK_FRAMES; ++frame)
        blit(picture, strip.get(), 0, 0, frame * w, 0, w, h);
    return std::make_unique<SpriteSet>(strip.get(), w, h);
}
