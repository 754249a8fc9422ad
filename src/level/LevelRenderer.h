#pragma once
// Draws a Level through the camera into a 320x224 back buffer, then shows it at
// 2x from y = 32, where the built-in world's picture sits. Per frame: the map's
// background colour (or 0), then the level's drawing plan in order: tile layers,
// image layers and object layers' tile objects, each where its offset and
// parallax put it and through its colour table when it is translucent or tinted,
// and the occupants row by row (so a lower one overlaps a higher one) where the
// first object layer is. Only cells and objects inside the window are visited,
// so a frame costs the same on any size of map, and nothing is allocated. A
// character is drawn with its own sheet as the hero is with its; its walk is
// advanced by the level's director, not here.
// Owns its buffer; the level, the hero and the sheets are borrowed per call.
// [main thread only]
#include <allegro.h>

#include <cstdint>

#include "gfx/BitmapPtr.h"
#include "world/Point.h"

class Being;
struct DrawLayer;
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
    // Where a layer's map pixel (0, 0) lies in the window this frame.
    struct Origin {
        int x;
        int y;
    };

    void findVisibleCells(const Level& level);
    Origin layerOrigin(const Level& level, const DrawLayer& layer) const;
    void drawPlanned(Level& level, Being& hero, const DrawLayer& layer);
    template <bool Blended>
    void drawCells(Level& level, const std::uint32_t* cells, Origin origin);
    template <bool Blended>
    void drawImage(BITMAP* picture, Origin origin, bool repeatX, bool repeatY);
    template <bool Blended>
    void drawObjects(const Level& level, const DrawLayer& layer, Origin origin);
    void drawOccupants(Level& level, Being& hero);
    void drawBeing(Level& level, Being& being, SpriteSet* sprites, Point cellPixel);
    // The offset of a walking being's picture from its cell, in map pixels.
    static Point walkOffset(const Level& level, const Being& being);

    BitmapPtr back;
    Point lastCamera = VEC_ZERO;
    int firstCol = 0, endCol = 0, firstRow = 0, endRow = 0;
};
