#pragma once
// How a group's look passes down to the layers it holds, as Tiled shows them:
// offsets add up, parallax factors and opacities multiply, tints multiply channel
// by channel, and a layer is visible only when it and every group around it are.
// Format-agnostic: the XML and the JSON reader read a layer's or a group's own
// look, fold it into the look of the groups around it, and set the result on the
// flattened layer (TmxMap.h's Layer holds the folded values).
#include <cstdint>

#include "tmx/TmxMap.h"

namespace tmx {

// What one layer or group says about how it is shown; the defaults are Tiled's.
struct LayerLook {
    bool visible = true;
    double offsetX = 0;  // pixels
    double offsetY = 0;
    double parallaxX = 1;
    double parallaxY = 1;
    double opacity = 1;                // 0 to 1
    std::uint32_t tint = 0xFFFFFFFFu;  // 0xAARRGGBB; all ones: no tint
};

class GroupFold {
  public:
    // The look of a layer or group whose own look is `own`, inside groups whose
    // folded look is `outer` (a default LayerLook at the map's top level).
    static LayerLook fold(const LayerLook& outer, const LayerLook& own);
    // Sets `look` on the layer's visible, offset, parallax, opacity and tint.
    static void apply(const LayerLook& look, Layer& layer);
    // Two 0xAARRGGBB tints multiplied channel by channel (each channel 0 to 255 as
    // 0 to 1), rounded: white changes nothing.
    static std::uint32_t multiplyTints(std::uint32_t a, std::uint32_t b);
};

}  // namespace tmx
