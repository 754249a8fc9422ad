#pragma once
// A tileset in a JSON file: embedded in a map's "tilesets", or the whole of a .tsj
// file; both read the same, within TilesetReader's bounds. Its picture paths are
// resolved against the folder of the file it is in. What it checks needs only the
// tileset itself (sizes, counts, tile ids, animation frames, collision shapes).
// A tileset without an "image" is an image collection: each tile has a picture
// of its own. Tiled writes "columns" and "tilecount" in every JSON tileset; a
// sheet must give both.
#include <string>

#include "tmx/JsonValue.h"
#include "tmx/TmxMap.h"

namespace tmx {

class JsonTilesetReader {
  public:
    // Reads everything but firstGid and sourceFile, which the map sets.
    static Tileset read(const JsonValue& element);
    // A .tsj file's tileset, read and checked against its picture, with
    // sourceFile set to `path`; any map, XML or JSON, may name one.
    static Tileset readFile(const std::string& path, std::string text);
    // Refuses a tileset whose tiles need a larger picture than it declares.
    static void checkFitsImage(const JsonValue& element, const Tileset& t);

  private:
    static void readSheet(const JsonValue& element, Tileset& t);
    static void readCollection(const JsonValue& element, Tileset& t);
    static void readTiles(const JsonValue& element, Tileset& t);
    static TileInfo readTile(const JsonValue& element, const Tileset& t, std::int64_t& shapes);
    static std::vector<AnimationFrame> readAnimation(const JsonValue& list, const Tileset& t);
    static void sortTiles(const JsonValue& element, Tileset& t);
};

}  // namespace tmx
