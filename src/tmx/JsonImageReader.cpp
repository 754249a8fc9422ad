/*
 * Fills an Image from the members of one JSON object, refusing a bad value through the JsonValue
 * it belongs to; the picture itself is not opened here.
 */
#include "tmx/JsonImageReader.h"

#include "tmx/Colour.h"
#include "tmx/ImageReader.h"
#include "tmx/JsonFile.h"
#include "tmx/PathJoin.h"

namespace tmx {

Image JsonImageReader::read(const JsonValue& holder, const std::string& owner, bool needsSource) {
    Image image;
    const std::string source = holder.text("image");
    // An empty path counts as none: it is refused when needsSource is set, and otherwise leaves
    // image.source empty.
    if (source.empty() && needsSource) holder.fail(owner + " has no \"image\" path");
    if (!source.empty()) image.source = PathJoin::resolve(holder.source().folder(), source);
    image.width =
        static_cast<std::int32_t>(holder.integer("imagewidth", 0, 0, ImageReader::MAX_PIXELS));
    image.height =
        static_cast<std::int32_t>(holder.integer("imageheight", 0, 0, ImageReader::MAX_PIXELS));
    const std::string trans = holder.text("transparentcolor");
    if (!trans.empty()) {
        // Six digits as Tiled writes it (the alpha of eight would mean nothing).
        std::uint32_t argb = 0;
        if (trans.size() > 7 || !Colour::parse(trans, argb)) {
            const JsonValue value = holder.member("transparentcolor");
            value.fail(value.shown() + " is not a colour like \"#ff00ff\"");
        }
        // The mask keeps the low 24 bits, the colour alone. "#000000" gives 0, so hasTrans is what
        // tells black from no colour.
        image.trans = argb & 0xFFFFFFu;
        image.hasTrans = true;
    }
    return image;
}

}  // namespace tmx
