/*
 * Looks up the tile that an object in an object layer shows and copies to the object the class and
 * properties it lacks.
 */
#include "tmx/TileObjectInheritance.h"

namespace tmx {

void TileObjectInheritance::apply(Map& map) {
    for (Layer& layer : map.layers) {
        if (layer.kind != Layer::Kind::Objects) continue;
        for (Object& object : layer.objects.objects) {
            const std::uint32_t id = object.gid & GID_MASK;
            const Tileset* tileset = map.tilesetFor(id);
            if (!tileset) continue;
            const TileInfo* tile = tileset->findTile(id - tileset->firstGid);
            if (tile) inherit(*tile, object);
        }
    }
}

void TileObjectInheritance::inherit(const TileInfo& tile, Object& object) {
    if (object.type.empty()) object.type = tile.type;
    // The search also sees properties just added, so when a tile repeats a name its first one is
    // taken.
    for (const Property& p : tile.properties.items)
        if (!object.properties.find(p.name)) object.properties.items.push_back(p);
}

}  // namespace tmx
