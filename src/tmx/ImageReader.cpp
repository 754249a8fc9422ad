/*
 * Reads one image element into an Image, checking the source first, then the sides and the
 * transparent colour; a failed check leaves through the reader's error and returns no image.
 */
#include "tmx/ImageReader.h"

#include "tmx/Attributes.h"
#include "tmx/Colour.h"
#include "tmx/PathJoin.h"

namespace tmx {

Image ImageReader::read(const XmlFile& file, pugi::xml_node element, const std::string& owner,
                        bool needsSource) {
    const Attributes a(file, element);
    Image image;
    const std::string source = a.text("source");
    // Tested before the missing source, so that an embedded picture gets the message that explains
    // it.
    if (source.empty() && element.child("data"))
        a.fail(owner + ": <image> holds its picture inside the file; save it as a file of its own");
    if (source.empty() && needsSource) a.fail(owner + ": <image> has no source");
    if (!source.empty()) image.source = PathJoin::resolve(file.folder(), source);
    image.width = static_cast<std::int32_t>(a.integer("width", 0, 0, MAX_PIXELS));
    image.height = static_cast<std::int32_t>(a.integer("height", 0, 0, MAX_PIXELS));
    if (a.has("trans")) {
        // Six digits as Tiled writes it (the alpha of eight would mean nothing).
        const std::string trans = a.text("trans");
        std::uint32_t argb = 0;
        // The length test stops eight digits, with or without '#'; seven without '#' fail in the
        // parser.
        if (trans.size() > 7 || !Colour::parse(trans, argb))
            a.fail("<image> attribute trans=\"" + trans +
                   "\" is not a colour like ff00ff or #ff00ff");
        image.trans = argb & 0xFFFFFFu;
        image.hasTrans = true;
    }
    return image;
}

}  // namespace tmx
