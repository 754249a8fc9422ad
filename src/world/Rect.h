#pragma once
// A rectangle of cells (the renderer's viewport): top-left x, y and size w, h.
#include <cstdint>

struct Rect {
    Rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) : x(x), y(y), w(w), h(h) {}
    std::int32_t x;
    std::int32_t y;
    std::int32_t w;
    std::int32_t h;
};
