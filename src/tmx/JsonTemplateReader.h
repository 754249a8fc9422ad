#pragma once
// A template file in JSON (.tj): {"type": "template", "tileset": {"firstgid",
// "source"}, "object": {...}}, read into what TemplateMerge gives the objects
// made from it. Its tileset file may be a .tsj or a .tsx.
#include "tmx/JsonValue.h"
#include "tmx/TemplateMerge.h"
#include "tmx/TilesetFiles.h"

namespace tmx {

class JsonTemplateReader {
  public:
    // `root` is the whole file; its tileset is loaded through `tilesets`.
    static ObjectTemplate read(const JsonValue& root, TilesetFiles& tilesets);

  private:
    static void readTileset(const JsonValue& element, TilesetFiles& tilesets, ObjectTemplate& out);
};

}  // namespace tmx
