/*
 * Loads a tileset file through the cache in loadFor and parses it by the form its path shows; the
 * two load functions differ just in the kind of element that reports a failure.
 */
#include "tmx/TilesetFiles.h"

#include "tmx/JsonFile.h"
#include "tmx/JsonTilesetReader.h"
#include "tmx/TilesetReader.h"
#include "tmx/XmlFile.h"

namespace tmx {

const Tileset& TilesetFiles::load(const Attributes& asking, const std::string& path) {
    return loadFor(asking, path);
}

const Tileset& TilesetFiles::load(const JsonValue& asking, const std::string& path) {
    return loadFor(asking, path);
}

Tileset TilesetFiles::readFile(const std::string& path, std::string text) {
    if (JsonFile::isJsonPath(path)) return JsonTilesetReader::readFile(path, std::move(text));
    const XmlFile tsx(path, std::move(text));
    if (std::string(tsx.root().name()) != "tileset") {
        tsx.fail(tsx.root(),
                 "expected a <tileset> element, found <" + std::string(tsx.root().name()) + ">");
    }
    Tileset t = TilesetReader::read(tsx, tsx.root());
    TilesetReader::checkFitsImage(tsx, tsx.root(), t);
    // Set to the resolved path, since TemplateMerge matches a template's tileset to the map's by
    // comparing this string.
    t.sourceFile = path;
    return t;
}

}  // namespace tmx
