#pragma once
// An <image> element: of a tileset (its sheet), of one tile of an image
// collection, or of an image layer. Its source is resolved against the folder of
// the file it is in; a side it does not give is 0 (the picture's own size counts
// when it is loaded). A picture held inside the file (<data>) is refused: Tiled
// writes a path.
#include <pugixml.hpp>
#include <string>

#include "tmx/TmxMap.h"
#include "tmx/XmlFile.h"

namespace tmx {

class ImageReader {
  public:
    // The largest side an <image> may declare.
    static constexpr std::int64_t MAX_PIXELS = 65536;

    // `owner` names the holder in messages ("tileset 't'"); an image layer's may
    // have no source, anything else's must.
    static Image read(const XmlFile& file, pugi::xml_node element, const std::string& owner,
                      bool needsSource);
};

}  // namespace tmx
