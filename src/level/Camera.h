#pragma once
// Where the window onto a map starts, in map pixels: centred on the hero where the
// map allows, never showing outside the map, and at 0 on an axis where the map is
// smaller than the window (the map then sits at the top-left with black beside it).
// [any thread; pure]
#include "world/Point.h"

class Camera {
  public:
    // `focus` is the map pixel to centre (the middle of the hero's picture).
    static Point origin(Point focus, Point view, Point mapSize) {
        return {axis(focus.x, view.x, mapSize.x), axis(focus.y, view.y, mapSize.y)};
    }

  private:
    static int axis(int focus, int view, int size) {
        if (size <= view) return 0;
        const int wanted = focus - view / 2;
        if (wanted < 0) return 0;
        if (wanted > size - view) return size - view;
        return wanted;
    }
};
