#pragma once
// The sheet of a character placed as a tile object without a `sprite`: its
// tile's picture (turned as the object's flip bits say) in every frame of the
// hero's sheet layout, so that it shows the same picture facing any way and at
// every step of its walk. [main thread only: it makes pictures]
#include <allegro.h>

#include <memory>

#include "gfx/SpriteSet.h"

class TileSprite {
  public:
    // The frames of a walking sheet: three steps for each of four directions, in
    // one row (Being's frames 0 to 11).
    static constexpr int WALK_FRAMES = 12;

    // A sheet of WALK_FRAMES copies of `picture` (borrowed, copied here); an
    // empty sheet, which draws nothing, for no picture or no memory.
    static std::unique_ptr<SpriteSet> of(BITMAP* picture);
};
