#include "tmx/TilesetFiles.h"

#include "tmx/TilesetReader.h"
#include "tmx/XmlFile.h"

namespace tmx {

const Tileset& TilesetFiles::load(const Attributes& asking, const std::string& path) {
    const auto known = read.find(path);
    if (known != read.end()) return known->second;
    std::string text;
    if (!loader(path, text)) asking.fail("cannot read the tileset file '" + path + "'");
    const XmlFile tsx(path, std::move(text));
    if (std::string(tsx.root().name()) != "tileset") {
        tsx.fail(tsx.root(),
                 "expected a <tileset> element, found <" + std::string(tsx.root().name()) + ">");
    }
    Tileset t = TilesetReader::read(tsx, tsx.root());
    TilesetReader::checkFitsImage(tsx, tsx.root(), t);
    t.sourceFile = path;
    return read.emplace(path, std::move(t)).first->second;
}

}  // namespace tmx
