#pragma once
// The "layers" of a JSON map in file order: tile layers, object layers, and
// groups, flattened into the layers they hold as LayerReader flattens them, with
// the same bounds: the tile layers are counted first, so that all of them
// together stay within TmxReader::MAX_TOTAL_CELLS before the first is allocated,
// and groups nest at most LayerReader::MAX_GROUP_DEPTH deep.
#include "tmx/GidCheck.h"
#include "tmx/JsonValue.h"
#include "tmx/TmxMap.h"

namespace tmx {

class JsonLayerReader {
  public:
    // Layers are appended to `map.layers` (its size and tilesets must be set).
    explicit JsonLayerReader(Map& map) : map(map), gids(map) {}

    // Refuses a map whose tile layers hold more than MAX_TOTAL_CELLS cells together.
    void checkTotalCells(const JsonValue& list) const;
    // Reads the layers of `list` (the map's or a group's "layers").
    void readList(const JsonValue& list, bool visible, int depth);

  private:
    static std::int64_t countTileLayers(const nlohmann::json& list, int depth);
    void readOne(const JsonValue& element, bool visible, int depth);
    void readTileLayer(const JsonValue& element, Layer layer);
    void readObjectLayer(const JsonValue& element, Layer layer);
    Layer startLayer(const JsonValue& element, bool visible) const;
    void checkGids(const JsonValue& data, const Layer& layer);

    Map& map;
    GidCheck gids;                 // the map's tilesets are read before its layers
    std::int64_t objectsRead = 0;  // in all object layers so far: the object reader bounds them
};

}  // namespace tmx
