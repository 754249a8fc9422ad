#pragma once
// Which files a map was read from, for live reloading: a change to any of them
// means the map should be read again. Format-agnostic: both readers fill
// Map::files here once the map is complete, so both list the same files in the
// same order.
#include <string>
#include <vector>

#include "tmx/TmxMap.h"

namespace tmx {

class FileList {
  public:
    // Sets map.files to: the map, each tileset file, each template file
    // (`templates`, as the reader met them), each tileset's picture, each
    // image-collection tile's picture, each image layer's picture, and the
    // picture a `palette` property names. Each path once, at its first place;
    // empty paths left out.
    static void fill(Map& map, const std::vector<std::string>& templates);
};

}  // namespace tmx
