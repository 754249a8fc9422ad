#pragma once
// Reads one map: its own attributes and properties, its tilesets (loading each
// .tsx through the loader), then its layers; and lists the files it came from.
// Throws a ReadFault at the first thing it refuses; TmxReader catches it.
#include <pugixml.hpp>

#include "tmx/TmxReader.h"
#include "tmx/XmlFile.h"

namespace tmx {

class MapReader {
  public:
    static constexpr std::int32_t MIN_TILE_SIDE = 8;
    static constexpr std::int32_t MAX_TILE_SIDE = 64;

    // Borrows `loader` for the life of this object.
    explicit MapReader(const TmxReader::FileLoader& loader) : loader(loader) {}

    Map read(const std::string& path) const;

  private:
    void readHeader(const XmlFile& file, Map& map) const;
    void readTilesets(const XmlFile& file, Map& map) const;
    Tileset readTileset(const XmlFile& file, pugi::xml_node element, const Map& map) const;
    Tileset readJsonTileset(const XmlFile& file, pugi::xml_node element, const Map& map,
                            const std::string& path, std::string& text) const;
    void checkTileSize(const XmlFile& file, pugi::xml_node element, const Tileset& t,
                       const Map& map) const;
    void resolvePalette(const XmlFile& file, Map& map) const;
    static void listFiles(Map& map);

    const TmxReader::FileLoader& loader;
};

}  // namespace tmx
