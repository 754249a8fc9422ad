#pragma once
// Reads one JSON map (.tmj, .json): its own members and properties, its tilesets
// (embedded, or loaded through the loader from a .tsj or .tsx file), then its
// layers and the templates their objects are made from; and lists the files it
// came from, through the steps the XML reader shares. The same map as MapReader makes from
// the XML form of the file, with the same bounds and refusals.
// Throws a ReadFault at the first thing it refuses; TmxReader catches it.
#include "tmx/JsonValue.h"
#include "tmx/TemplateReader.h"
#include "tmx/TilesetFiles.h"
#include "tmx/TmxReader.h"

namespace tmx {

class JsonMapReader {
  public:
    // Borrows `loader` for the life of this object.
    explicit JsonMapReader(const TmxReader::FileLoader& loader) : loader(loader) {}

    Map read(const std::string& path) const;

  private:
    static void readHeader(const JsonValue& root, Map& map);
    static void readTileSize(const JsonValue& root, Map& map);
    static void readBackground(const JsonValue& root, Map& map);
    static void readTilesets(const JsonValue& root, Map& map, TilesetFiles& files);
    static Tileset readTileset(const JsonValue& element, TilesetFiles& files);
    static void readLayers(const JsonValue& root, Map& map, TemplateReader& templates);
    static void resolvePalette(Map& map);

    const TmxReader::FileLoader& loader;
};

}  // namespace tmx
