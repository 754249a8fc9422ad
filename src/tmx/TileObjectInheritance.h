#pragma once
// A tile object is an instance of its tile: what the tile says in its tileset
// (class, properties) holds for the object unless the object says otherwise, as
// in Tiled's editor. Format-agnostic: a pass over a finished Map, run by either
// reader after templates are merged (a class or property from the template counts
// as the object's own), so the level sees every object complete.
#include "tmx/TmxMap.h"

namespace tmx {

class TileObjectInheritance {
  public:
    // In every object layer: a tile object with no class takes its tile's, and
    // takes each of its tile's properties whose name it does not carry, after its
    // own. A GID in no tileset, or a tile that carries nothing, gives nothing.
    static void apply(Map& map);

  private:
    static void inherit(const TileInfo& tile, Object& object);
};

}  // namespace tmx
