/*
 * Stores pixels row by row in one vector, pixel x, y at y * w + x. Reads and writes go through
 * at() and set(), which check the bounds, so fill() and paste() need no clipping of their own.
 */
#include "artc/Picture.h"

namespace artc {

Picture::Picture(int width, int height, std::uint8_t fill)
    : w(width), h(height), pixels(static_cast<std::size_t>(width) * height, fill) {}

bool Picture::contains(const Region& region) const {
    // The far edges may touch the border: x 48 with w 16 fits a width of 64. An empty region on
    // the border fits too.
    return region.w >= 0 && region.h >= 0 && region.x >= 0 && region.y >= 0 &&
           region.x + region.w <= w && region.y + region.h <= h;
}

std::uint8_t Picture::at(int x, int y) const {
    return contains(x, y) ? pixels[static_cast<std::size_t>(y) * w + x] : 0;
}

void Picture::set(int x, int y, std::uint8_t index) {
    if (contains(x, y)) pixels[static_cast<std::size_t>(y) * w + x] = index;
}

void Picture::fill(const Region& region, std::uint8_t index) {
    for (int y = region.y; y < region.y + region.h; ++y) {
        for (int x = region.x; x < region.x + region.w; ++x) set(x, y, index);
    }
}

void Picture::paste(const Picture& source, const Region& from, int toX, int toY, PasteStyle style) {
    // Read everything first: source and destination may be the same picture.
    Picture part(from.w, from.h);
    for (int y = 0; y < from.h; ++y) {
        for (int x = 0; x < from.w; ++x) {
            // Mirroring reads each row from its right end: with from.x 32 and from.w 16, x 0 reads
            // column 47.
            int sourceX = style.mirrored ? from.x + from.w - 1 - x : from.x + x;
            part.set(x, y, source.at(sourceX, from.y + y));
        }
    }
    for (int y = 0; y < from.h * style.scale; ++y) {
        for (int x = 0; x < from.w * style.scale; ++x) {
            // Integer division repeats each pixel: at scale 3, columns 0 to 2 read part column 0.
            std::uint8_t index = part.at(x / style.scale, y / style.scale);
            if (style.masked && index == 0) continue;
            set(toX + x, toY + y, index);
        }
    }
}

bool Picture::operator==(const Picture& other) const {
    return w == other.w && h == other.h && pixels == other.pixels;
}

}  // namespace artc
