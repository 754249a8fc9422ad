/*
 * Combines the look of the surrounding groups with a layer's own and copies the result onto the
 * layer. Folding from the outermost group inwards carries the look through any depth.
 */
#include "tmx/GroupFold.h"

namespace tmx {

LayerLook GroupFold::fold(const LayerLook& outer, const LayerLook& own) {
    LayerLook out;
    out.visible = outer.visible && own.visible;
    out.offsetX = outer.offsetX + own.offsetX;
    out.offsetY = outer.offsetY + own.offsetY;
    out.parallaxX = outer.parallaxX * own.parallaxX;
    out.parallaxY = outer.parallaxY * own.parallaxY;
    out.opacity = outer.opacity * own.opacity;
    out.tint = multiplyTints(outer.tint, own.tint);
    return out;
}

void GroupFold::apply(const LayerLook& look, Layer& layer) {
    layer.visible = look.visible;
    layer.offsetX = look.offsetX;
    layer.offsetY = look.offsetY;
    layer.parallaxX = look.parallaxX;
    layer.parallaxY = look.parallaxY;
    layer.opacity = look.opacity;
    layer.tint = look.tint;
}

std::uint32_t GroupFold::multiplyTints(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t x = a >> shift & 0xFFu;
        const std::uint32_t y = b >> shift & 0xFFu;
        // Adding 127 rounds to the nearest: 128 x 128 gives 16511 / 255 = 64. The result never
        // exceeds 255, so it stays within its channel.
        out |= (x * y + 127) / 255 << shift;
    }
    return out;
}

}  // namespace tmx
