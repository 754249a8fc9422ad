#pragma once
// The "layers" of a JSON map in file order: tile layers, object layers, image
// layers and groups, flattened into the layers they hold with their look folded
// in (GroupFold), as LayerReader does for XML and with the same bounds: the tile
// layers of a finite map are counted first, so that all of them together stay
// within TmxReader::MAX_TOTAL_CELLS before the first is allocated; an infinite
// map's chunks are bounded together by the same number as they are read, and
// kept for InfiniteLayout; groups nest at most LayerReader::MAX_GROUP_DEPTH deep.
// Objects made from templates are merged with them here.
#include <vector>

#include "tmx/GidCheck.h"
#include "tmx/GroupFold.h"
#include "tmx/InfiniteLayout.h"
#include "tmx/JsonValue.h"
#include "tmx/TemplateReader.h"
#include "tmx/TmxMap.h"

namespace tmx {

class JsonLayerReader {
  public:
    // Borrows all; layers are appended to `map.layers` (its size and tilesets must be set).
    JsonLayerReader(Map& map, TemplateReader& templates, bool infinite)
        : map(map), templates(templates), infinite(infinite), gids(map) {}

    // Refuses a map whose tile layers hold more than MAX_TOTAL_CELLS cells together.
    void checkTotalCells(const JsonValue& list) const;
    // Reads the layers of `list` (the map's or a group's "layers"), inside groups
    // whose folded look is `outer`.
    void readList(const JsonValue& list, const LayerLook& outer, int depth);
    // An infinite map's chunks, one list per layer of map.layers.
    const std::vector<std::vector<Chunk>>& chunks() const { return layerChunks; }

  private:
    static std::int64_t countTileLayers(const nlohmann::json& list, int depth);
    void readOne(const JsonValue& element, const LayerLook& outer, int depth);
    LayerLook readLook(const JsonValue& element) const;
    Layer startLayer(const JsonValue& element, const LayerLook& outer) const;
    void readTileLayer(const JsonValue& element, Layer layer);
    void readChunks(const JsonValue& element, const std::string& layer);
    void readObjectLayer(const JsonValue& element, Layer layer);
    void mergeTemplates(const JsonValue& list, Layer& layer,
                        const std::vector<std::uint32_t>& sets);
    void readImageLayer(const JsonValue& element, Layer layer);
    void checkGids(const JsonValue& data, const std::vector<std::uint32_t>& cells,
                   std::int64_t left, std::int64_t top, std::int64_t width,
                   const std::string& layer);
    void addLayer(Layer layer);

    Map& map;
    TemplateReader& templates;
    const bool infinite;
    GidCheck gids;                 // the map's tilesets are read before its layers
    std::int64_t objectsRead = 0;  // in all object layers so far: the object reader bounds them
    std::int64_t chunkCells = 0;   // in all chunks so far
    std::vector<std::vector<Chunk>> layerChunks;
};

}  // namespace tmx
