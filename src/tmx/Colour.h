#pragma once
// Colours as Tiled writes them in a map (backgroundcolor, tintcolor, a colour
// property): "#AARRGGBB" or "#RRGGBB", the '#' sometimes left out, hex digits in
// either case. Shared by the XML and the JSON reader, so both take the same texts.
#include <cstdint>
#include <string_view>

namespace tmx {

class Colour {
  public:
    // `text` as 0xAARRGGBB; six digits are opaque (alpha 0xFF). False for any
    // other text, the empty one included.
    static bool parse(std::string_view text, std::uint32_t& argb);
};

}  // namespace tmx
