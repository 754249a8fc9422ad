#pragma once
// The colour tables through which translucent or tinted layers are drawn in the
// map's 8-bit palette: entry [source][destination] of a table is the palette
// index nearest to the source colour, tinted, laid over the destination colour
// at the layer's opacity, which draw_trans_sprite then reads pixel by pixel.
// Opacity comes in OPACITY_STEPS steps, so a map holds at most one table per step
// and tint, each made once when the level is built (64 KiB each).
// Owns its tables; the COLOR_MAP* handed out live as long as this object.
// [main thread only: the library's table makers read the global rgb_map]
#include <allegro.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class LayerLooks {
  public:
    static constexpr int OPACITY_STEPS = 32;
    static constexpr std::uint32_t NO_TINT = 0xFFFFFFFFu;

    explicit LayerLooks(const PALETTE palette);
    ~LayerLooks();
    LayerLooks(const LayerLooks&) = delete;
    LayerLooks& operator=(const LayerLooks&) = delete;

    // `opacity` (0 to 1) times the tint's alpha in whole steps: 0 draws nothing,
    // OPACITY_STEPS opaquely.
    static int opacityStep(double opacity, std::uint32_t tint);
    // The table for a layer of this opacity and tint (0xAARRGGBB, as Tiled writes
    // it; its renderer multiplies each channel by the tint's colour and alpha, and
    // the opacity by the alpha); null when the layer is drawn as it is (opaque,
    // no tint). Made on first use.
    const COLOR_MAP* lookFor(double opacity, std::uint32_t tint);
    std::size_t tableCount() const { return tables.size(); }

  private:
    PALETTE palette;
    std::unique_ptr<RGB_MAP> nearest;  // made with the first table: it speeds every one
    std::map<std::pair<int, std::uint32_t>, std::unique_ptr<COLOR_MAP>> tables;
};
