#pragma once
// Reads one map: its own attributes and properties, its tilesets (loading each
// .tsx through the loader), then its layers with their objects' templates; then
// the steps both formats share (tile objects' inheritance, an infinite map's
// layout, the list of files it came from).
// Throws a ReadFault at the first thing it refuses; TmxReader catches it.
#include <pugixml.hpp>

#include "tmx/TilesetFiles.h"
#include "tmx/TmxReader.h"
#include "tmx/XmlFile.h"

namespace tmx {

class MapReader {
  public:
    // The map's own cell size; a tileset's tiles may differ (TilesetReader).
    static constexpr std::int32_t MIN_TILE_SIDE = 8;
    static constexpr std::int32_t MAX_TILE_SIDE = 64;

    // Borrows `loader` for the life of this object.
    explicit MapReader(const TmxReader::FileLoader& loader) : loader(loader) {}

    Map read(const std::string& path) const;

    // Gives each tileset of COUNT_UNKNOWN tiles the GIDs up to the next one; false
    // with `why` set when a tile it describes lies past them. Shared with the
    // JSON reader, whose maps may name such a .tsx.
    static bool settleUnknownCounts(Map& map, std::string& why);

  private:
    void readHeader(const XmlFile& file, Map& map) const;
    void readTilesets(const XmlFile& file, Map& map, TilesetFiles& tsx) const;
    Tileset readTileset(const XmlFile& file, pugi::xml_node element, TilesetFiles& tsx) const;
    void resolvePalette(const XmlFile& file, Map& map) const;

    const TmxReader::FileLoader& loader;
};

}  // namespace tmx
