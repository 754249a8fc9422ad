#include "tmx/TmxMap.h"

#include <algorithm>

namespace tmx {

const TileInfo* Tileset::findTile(std::uint32_t localId) const {
    const auto at = std::lower_bound(tiles.begin(), tiles.end(), localId,
                                     [](const TileInfo& t, std::uint32_t id) { return t.id < id; });
    return at != tiles.end() && at->id == localId ? &*at : nullptr;
}

const Tileset* Map::tilesetFor(std::uint32_t gid) const {
    if (gid == 0) return nullptr;
    const Tileset* found = nullptr;
    for (const Tileset& tileset : tilesets) {
        if (tileset.firstGid > gid) break;
        found = &tileset;
    }
    return found;
}

}  // namespace tmx
