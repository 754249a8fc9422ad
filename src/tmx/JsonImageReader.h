#pragma once
// A picture named in a JSON file, as ImageReader reads an <image>: "image" (the
// path, resolved against the folder of the file), "imagewidth", "imageheight"
// (0 when not given: the picture's own size counts) and "transparentcolor", all
// members of the holder (a tileset, one tile of an image collection, an image
// layer).
#include <string>

#include "tmx/JsonValue.h"
#include "tmx/TmxMap.h"

namespace tmx {

class JsonImageReader {
  public:
    // `owner` names the holder in messages ("tileset 't'"); an image layer's may
    // have no path, anything else's must.
    static Image read(const JsonValue& holder, const std::string& owner, bool needsSource);
};

}  // namespace tmx
