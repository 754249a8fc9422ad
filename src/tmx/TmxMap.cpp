#include "tmx/TmxMap.h"

#include <algorithm>

namespace tmx {

const TileInfo* Tileset::findTile(std::uint32_t localId) const {
    const auto it =
        std::lower_bound(tiles.begin(), tiles.end(), localId,
                         [](const TileInfo& tile, std::uint32_t id) { return tile.id < id; });
    return it != tiles.end() && it->id == localId ? &*it : nullptr;
}

const Tileset* Map::tilesetFor(std::uint32_t gid) const {
    if (gid == 0) return nullptr;
    // The first tileset whose firstGid is above gid; the one before it owns gid.
    const auto above =
        std::upper_bound(tilesets.begin(), tilesets.end(), gid,
                         [](std::uint32_t id, const Tileset& t) { return id < t.firstGid; });
    return above == tilesets.begin() ? nullptr : &*(above - 1);
}

}  // namespace tmx
