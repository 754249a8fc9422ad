#pragma once
// The layers of a map in file order: tile layers, object layers, and groups,
// which are flattened into the layers they hold with their `visible` passed down.
// Image layers are skipped. Before any layer is read, the tile layers are counted,
// so that all of them together stay within TmxReader::MAX_TOTAL_CELLS before the
// first one is allocated.
#include <pugixml.hpp>

#include "tmx/GidCheck.h"
#include "tmx/TmxMap.h"
#include "tmx/XmlFile.h"

namespace tmx {

class LayerReader {
  public:
    // Groups deeper than this are refused: the walk recurses once per group.
    static constexpr int MAX_GROUP_DEPTH = 64;

    // Borrows `file`; layers are appended to `map.layers` (its size must be set).
    LayerReader(const XmlFile& file, Map& map) : file(file), map(map), gids(map) {}

    // Refuses a map whose tile layers hold more than MAX_TOTAL_CELLS cells together.
    void checkTotalCells(pugi::xml_node root) const;
    // Reads the layers among the children of `parent` (the map or a group).
    void readChildren(pugi::xml_node parent, bool visible, int depth);

  private:
    static std::int64_t countTileLayers(pugi::xml_node parent, int depth);
    void readTileLayer(pugi::xml_node element, bool visible);
    void readObjectLayer(pugi::xml_node element, bool visible);
    void checkGids(pugi::xml_node data, const Layer& layer);
    Layer startLayer(pugi::xml_node element, bool visible) const;

    const XmlFile& file;
    Map& map;
    GidCheck gids;                 // the map's tilesets are read before its layers
    std::int64_t objectsRead = 0;  // in all object layers so far: ObjectReader bounds them
};

}  // namespace tmx
