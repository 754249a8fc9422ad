#pragma once
#include <cstdint>
#include <vector>

namespace artc {

struct Region {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// How paste() carries pixels over.
struct PasteStyle {
    int scale = 1;          // each source pixel becomes scale x scale pixels
    bool mirrored = false;  // flipped left to right
    bool masked = false;    // index 0 (transparent) leaves the destination as it was
};

// An 8-bit indexed picture kept apart from the graphics library, so the readers can build and
// combine pictures without it; PictureWriter turns the finished one into a file. Writes outside
// the picture are dropped, which lets directives draw shapes that cross an edge.
class Picture {
  public:
    Picture() = default;
    Picture(int width, int height, std::uint8_t fill = 0);

    int width() const { return w; }
    int height() const { return h; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    bool contains(const Region& region) const;

    std::uint8_t at(int x, int y) const;  // 0 outside
    void set(int x, int y, std::uint8_t index);
    void fill(const Region& region, std::uint8_t index);
    void paste(const Picture& source, const Region& from, int toX, int toY, PasteStyle style);

    bool operator==(const Picture& other) const;

  private:
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> pixels;
};

}  // namespace artc
