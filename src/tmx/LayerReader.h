#pragma once
// The layers of a map in file order: tile layers, object layers, image layers,
// and groups, which are flattened into the layers they hold with their look
// folded in (GroupFold). Objects made from templates are merged with them here.
// Before any layer of a finite map is read, its tile layers are counted, so that
// all of them together stay within TmxReader::MAX_TOTAL_CELLS before the first
// one is allocated; an infinite map's chunks are bounded together by the same
// number as they are read, and kept for InfiniteLayout.
#include <pugixml.hpp>
#include <vector>

#include "tmx/GidCheck.h"
#include "tmx/GroupFold.h"
#include "tmx/InfiniteLayout.h"
#include "tmx/TemplateReader.h"
#include "tmx/TmxMap.h"
#include "tmx/XmlFile.h"

namespace tmx {

class LayerReader {
  public:
    // Groups deeper than this are refused: the walk recurses once per group.
    static constexpr int MAX_GROUP_DEPTH = 64;

    // Borrows all; layers are appended to `map.layers` (its size must be set).
    LayerReader(const XmlFile& file, Map& map, TemplateReader& templates, bool infinite)
        : file(file), map(map), templates(templates), infinite(infinite), gids(map) {}

    // Refuses a map whose tile layers hold more than MAX_TOTAL_CELLS cells together.
    void checkTotalCells(pugi::xml_node root) const;
    // Reads the layers among the children of `parent` (the map or a group), inside
    // groups whose folded look is `outer`.
    void readChildren(pugi::xml_node parent, const LayerLook& outer, int depth);
    // An infinite map's chunks, one list per layer of map.layers.
    const std::vector<std::vector<Chunk>>& chunks() const { return layerChunks; }

  private:
    static std::int64_t countTileLayers(pugi::xml_node parent, int depth);
    LayerLook readLook(pugi::xml_node element) const;
    void readTileLayer(pugi::xml_node element, const LayerLook& outer);
    void readChunks(pugi::xml_node data, const Layer& layer);
    void readObjectLayer(pugi::xml_node element, const LayerLook& outer);
    void readImageLayer(pugi::xml_node element, const LayerLook& outer);
    void mergeTemplates(pugi::xml_node group, Layer& layer, const std::vector<std::uint32_t>& sets);
    void checkGids(pugi::xml_node at, const std::vector<std::uint32_t>& cells, std::int64_t left,
                   std::int64_t top, std::int64_t width, const std::string& layer);
    Layer startLayer(pugi::xml_node element, const LayerLook& outer) const;
    void addLayer(Layer layer, std::vector<Chunk> chunks = {});

    const XmlFile& file;
    Map& map;
    TemplateReader& templates;
    const bool infinite;
    GidCheck gids;                 // the map's tilesets are read before its layers
    std::int64_t objectsRead = 0;  // in all object layers so far: ObjectReader bounds them
    std::int64_t chunkCells = 0;   // in all chunks so far
    std::vector<std::vector<Chunk>> layerChunks;
};

}  // namespace tmx
