#pragma once
// Draws a Level through the camera into a 320x224 back buffer, then shows it at
// 2x from y = 32, where the built-in world's picture sits. Per frame: the tile
// layers under the occupants, the occupants row by row (so a lower one overlaps a
// higher one), the layers over them. Only cells inside the window are visited, so
// a frame costs the same on any size of map, and nothing is allocated. A
// character is drawn with its own sheet as the hero is with its; its walk is
// advanced by the level's director, not here.
// Owns its buffer; the level, the hero and the sheets are borrowed per call.
// [main thread only]
#include <allegro.h>

#include <cstdint>

#include "gfx/BitmapPtr.h"
#include "world/Point.h"

class Being;
class Level;
class SpriteSet;

class LevelRenderer {
  public:
    static constexpr int VIEW_W = 320;
    static constexpr int VIEW_H = 224;
    static constexpr int SHOW_Y = 32;
    static constexpr int SHOW_SCALE = 2;

    LevelRenderer();  // a renderer without a buffer (no memory) draws nothing

    // The window's origin in map pixels for this frame, from the hero's picture.
    Point cameraFor(Level& level, Being& hero) const;
    void render(Level& level, Being& hero);
    void show() const;  // nothing without a buffer or a screen

    BITMAP* buffer() const { return back.get(); }
    Point camera() const { return lastCamera; }

  private:
    void findVisibleCells(const Level& level);
    void drawLayer(Level& level, const std::uint32_t* cells);
    void drawOccupants(Level& level, Being& hero);
    void drawBeing(Level& level, Being& being, SpriteSet* sprites, Point cellPixel);
    // The offset of a walking being's picture from its cell, in map pixels.
    static Point walkOffset(const Level& level, const Being& being);

    BitmapPtr back;
    Point lastCamera = VEC_ZERO;
    int firstCol = 0, endCol = 0, firstRow = 0, endRow = 0;
};
