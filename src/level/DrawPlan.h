#pragma once
// What a map world draws, layer by layer in the file's order, prepared once when
// the level is built (DrawPlanBuilder) so that a frame only walks it. Each layer
// says where it lies (offset, parallax factors against the camera), how it is
// blended (a colour table for its opacity and tint, or none) and what it holds:
// a tile layer's cells, an image layer's picture, an object layer's tile objects
// in their drawing order, or the occupants (hero and characters), who are drawn
// where the first object layer is. Every pointer is borrowed from the level,
// which owns the plan and everything it points to.
// [main thread only]
#include <allegro.h>

#include <cstdint>
#include <vector>

// One tile object: the drawable (its tile, flipped and at the object's size) with
// its picture's bottom-left at (x, bottom) in map pixels, the tile offset added.
struct PlacedTile {
    int x = 0;
    int bottom = 0;
    int right = 0;     // x + the picture's width: for the cheap test against the window
    int top = 0;       // bottom - the picture's height
    double sortY = 0;  // the object's own y: what a top-down layer is sorted by
    std::uint32_t drawable = 0;
};

struct DrawLayer {
    enum class Kind { Tiles, Image, Objects, Occupants };
    Kind kind = Kind::Tiles;
    double offsetX = 0;  // pixels
    double offsetY = 0;
    double parallaxX = 1;  // 1: moves with the map; 0: stays where it is on the screen
    double parallaxY = 1;
    const COLOR_MAP* look = nullptr;  // opacity and tint through draw_trans_sprite; null: opaque

    const std::uint32_t* cells = nullptr;  // Tiles: a drawable per cell, row-major

    BITMAP* picture = nullptr;  // Image: null shows nothing
    bool repeatX = false;
    bool repeatY = false;

    std::vector<PlacedTile> objects;  // Objects: in drawing order
    // Objects sorted by sortY (a top-down layer): the window's share is found by
    // searching sortY between the window's edges widened by these two.
    bool sortedByY = false;
    int reachAbove = 0;  // the most any picture rises above its sortY
    int reachBelow = 0;  // the most any picture hangs below it (tile offsets)
};
