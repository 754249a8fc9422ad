#include "level/LayerLooks.h"

#include <cmath>
#include <cstring>

namespace {

// What create_color_table's blender needs beyond the two indices: it takes no
// argument of ours, so the table being made sets these first (main thread only).
struct Mix {
    int weight;     // 0 to 255: how much of the source shows
    int factor[3];  // 0 to 255 a channel: the tint multiplied into the source
} mix;

int mixed(int source, int destination, int channel) {
    const int tinted = (source * mix.factor[channel] + 127) / 255;
    return (tinted * mix.weight + destination * (255 - mix.weight) + 127) / 255;
}

// The library fills data[x][y] with the colour of source x over destination y.
void tintedBlend(const PALETTE pal, int x, int y, RGB* rgb) {
    rgb->r = static_cast<unsigned char>(mixed(pal[x].r, pal[y].r, 0));
    rgb->g = static_cast<unsigned char>(mixed(pal[x].g, pal[y].g, 1));
    rgb->b = static_cast<unsigned char>(mixed(pal[x].b, pal[y].b, 2));
}

// As Tiled's renderer (tmxrasterizer) draws a tint: every channel multiplied by
// the tint's and by its alpha, which also multiplies the layer's opacity.
int tintFactor(std::uint32_t tint, int shift) {
    const int alpha = static_cast<int>(tint >> 24 & 0xFF);
    const int channel = static_cast<int>(tint >> shift & 0xFF);
    return (alpha * channel + 127) / 255;
}

}  // namespace

LayerLooks::LayerLooks(const PALETTE pal) { std::memcpy(palette, pal, sizeof palette); }

LayerLooks::~LayerLooks() = default;

int LayerLooks::opacityStep(double opacity, std::uint32_t tint) {
    opacity *= static_cast<double>(tint >> 24 & 0xFF) / 255;
    if (!(opacity > 0)) return 0;  // NaN too
    if (opacity >= 1) return OPACITY_STEPS;
    return static_cast<int>(std::lround(opacity * OPACITY_STEPS));
}

const COLOR_MAP* LayerLooks::lookFor(double opacity, std::uint32_t tint) {
    const int step = opacityStep(opacity, tint);
    const int factors[3] = {tintFactor(tint, 16), tintFactor(tint, 8), tintFactor(tint, 0)};
    const bool tinted = factors[0] != 255 || factors[1] != 255 || factors[2] != 255;
    if (step >= OPACITY_STEPS && !tinted) return nullptr;
    const std::pair<int, std::uint32_t> key{step, tinted ? tint : NO_TINT};
    const auto known = tables.find(key);
    if (known != tables.end()) return known->second.get();
    auto table = std::make_unique<COLOR_MAP>();
    if (!nearest) {
        nearest = std::make_unique<RGB_MAP>();
        create_rgb_table(nearest.get(), palette, nullptr);
    }
    RGB_MAP* const previous = rgb_map;
    rgb_map = nearest.get();
    const int weight = step >= OPACITY_STEPS ? 255 : step * 256 / OPACITY_STEPS;
    if (tinted) {
        mix = Mix{weight, {factors[0], factors[1], factors[2]}};
        create_color_table(table.get(), palette, tintedBlend, nullptr);
    } else {
        create_trans_table(table.get(), palette, weight, weight, weight, nullptr);
    }
    rgb_map = previous;
    return tables.emplace(key, std::move(table)).first->second.get();
}
