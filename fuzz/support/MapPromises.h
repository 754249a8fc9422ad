#pragma once
// What every map a reader accepts promises, whatever the form of its files:
// sizes within bounds, every cell's and tile object's GID in a tileset, tiles
// sorted, animations within a day, shapes and looks finite and within their
// bounds, the map's own file first in its file list. A broken promise stops the
// fuzzer (support/Check.h). For the map-reading targets.
#include <string>

#include "tmx/TmxMap.h"

namespace tavofuzz {

// `path` is the path the map was read from.
void checkMapPromises(const tmx::Map& map, const std::string& path);

}  // namespace tavofuzz
