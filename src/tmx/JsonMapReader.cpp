#include "tmx/JsonMapReader.h"

#include <algorithm>

#include "tmx/JsonFile.h"
#include "tmx/JsonLayerReader.h"
#include "tmx/JsonPropertyReader.h"
#include "tmx/JsonTilesetReader.h"
#include "tmx/MapReader.h"
#include "tmx/ObjectReader.h"
#include "tmx/PathJoin.h"
#include "tmx/ReadFault.h"
#include "tmx/TilesetReader.h"
#include "tmx/XmlFile.h"

namespace tmx {

namespace {

std::string sizeText(std::int64_t w, std::int64_t h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

Map JsonMapReader::read(const std::string& path) const {
    std::string text;
    if (!loader(path, text)) throw ReadFault(ReadError{path, 0, "cannot read the file"});
    const JsonFile file(path, std::move(text));
    const JsonValue root = file.root();
    Map map;
    map.path = path;
    readHeader(root, map);
    map.properties = JsonPropertyReader::read(root);
    resolvePalette(map);
    readTilesets(root, map);
    if (root.has("layers")) {
        const JsonValue layers = root.array("layers");
        JsonLayerReader reader(map);
        reader.checkTotalCells(layers);
        reader.readList(layers, true, 0);
    }
    listFiles(map);
    return map;
}

void JsonMapReader::readHeader(const JsonValue& root, Map& map) {
    root.requireObject("a map file");
    const std::string type = root.text("type", "map");
    if (type != "map") root.member("type").fail("this is a " + type + " file, not a map");
    const std::string orientation = root.text("orientation", "orthogonal");
    if (orientation != "orthogonal") {
        root.member("orientation")
            .fail("orientation '" + orientation +
                  "' is not supported; tavo plays orthogonal maps only");
    }
    if (root.flag("infinite", false)) {
        root.member("infinite")
            .fail(
                "infinite maps are not supported; untick Infinite in Tiled's Map Properties "
                "and save the map again");
    }
    map.width = static_cast<std::int32_t>(root.required("width", 1, TmxReader::MAX_SIDE));
    map.height = static_cast<std::int32_t>(root.required("height", 1, TmxReader::MAX_SIDE));
    if (std::int64_t{map.width} * map.height > TmxReader::MAX_TOTAL_CELLS) {
        root.fail("a map of " + sizeText(map.width, map.height) + " cells is larger than the " +
                  std::to_string(TmxReader::MAX_TOTAL_CELLS) + " cells this engine plays");
    }
    readTileSize(root, map);
    const std::int64_t far = ObjectReader::MAX_COORDINATE;
    map.parallaxOriginX = root.real("parallaxoriginx", 0, far);
    map.parallaxOriginY = root.real("parallaxoriginy", 0, far);
}

void JsonMapReader::readTileSize(const JsonValue& root, Map& map) {
    map.tileWidth = static_cast<std::int32_t>(root.required("tilewidth", 1, INT32_MAX));
    map.tileHeight = static_cast<std::int32_t>(root.required("tileheight", 1, INT32_MAX));
    const auto fits = [](std::int32_t side) {
        return side >= MapReader::MIN_TILE_SIDE && side <= MapReader::MAX_TILE_SIDE;
    };
    if (fits(map.tileWidth) && fits(map.tileHeight)) return;
    root.fail("map tiles of " + sizeText(map.tileWidth, map.tileHeight) +
              " pixels are not supported; tiles must be " +
              std::to_string(MapReader::MIN_TILE_SIDE) + " to " +
              std::to_string(MapReader::MAX_TILE_SIDE) + " pixels on each side");
}

void JsonMapReader::readTilesets(const JsonValue& root, Map& map) const {
    if (!root.has("tilesets")) return;
    const JsonValue list = root.array("tilesets");
    // Each tileset element stands for at least one tile, so more elements than
    // GIDs cannot all start at distinct firstgids: the loop refuses them then.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < list.size(); ++i) {
        map.tilesets.push_back(readTileset(list.element(i), map));
        order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return map.tilesets[x].firstGid < map.tilesets[y].firstGid;
    });
    std::vector<Tileset> sorted;
    for (std::size_t i : order) {
        Tileset& t = map.tilesets[i];
        if (!sorted.empty() && sorted.back().firstGid == t.firstGid) {
            list.element(i).fail("tilesets '" + sorted.back().name + "' and '" + t.name +
                                 "' both start at firstgid " + std::to_string(t.firstGid));
        }
        sorted.push_back(std::move(t));
    }
    map.tilesets.swap(sorted);
}

// The tile size is checked first: a tileset made for another grid is the likelier
// fault than a picture too small for it.
Tileset JsonMapReader::readTileset(const JsonValue& element, const Map& map) const {
    element.requireObject("a tileset");
    const std::uint32_t firstGid =
        static_cast<std::uint32_t>(element.required("firstgid", 1, GID_MASK));
    Tileset t;
    if (element.has("source")) {
        t = readExternal(element);
        checkTileSize(element, t, map);
    } else {
        t = JsonTilesetReader::read(element);
        checkTileSize(element, t, map);
        JsonTilesetReader::checkFitsImage(element, t);
    }
    t.firstGid = firstGid;
    return t;
}

// A .tsj or .json file is read as JSON, anything else as a .tsx.
Tileset JsonMapReader::readExternal(const JsonValue& element) const {
    const std::string path = PathJoin::resolve(element.source().folder(), element.text("source"));
    std::string text;
    if (!loader(path, text)) element.fail("cannot read the tileset file '" + path + "'");
    if (JsonFile::isJsonPath(path)) return JsonTilesetReader::readFile(path, std::move(text));
    const XmlFile tsx(path, std::move(text));
    if (std::string(tsx.root().name()) != "tileset") {
        tsx.fail(tsx.root(),
                 "expected a <tileset> element, found <" + std::string(tsx.root().name()) + ">");
    }
    Tileset t = TilesetReader::read(tsx, tsx.root());
    TilesetReader::checkFitsImage(tsx, tsx.root(), t);
    t.sourceFile = path;
    return t;
}

void JsonMapReader::checkTileSize(const JsonValue& element, const Tileset& t, const Map& map) {
    if (t.tileWidth == map.tileWidth && t.tileHeight == map.tileHeight) return;
    element.fail("tileset '" + t.name + "' has tiles of " + sizeText(t.tileWidth, t.tileHeight) +
                 " pixels but the map's grid is " + sizeText(map.tileWidth, map.tileHeight) +
                 "; tiles of another size than the grid are not supported");
}

// `palette` names a picture as a file property or as plain text; either way it is
// relative to the map.
void JsonMapReader::resolvePalette(Map& map) {
    for (Property& p : map.properties.items) {
        if (p.name == "palette" && p.type == "string" && !p.value.empty())
            p.value = PathJoin::ofProperty(map, p);
    }
}

void JsonMapReader::listFiles(Map& map) {
    const auto add = [&map](const std::string& path) {
        if (!path.empty() && std::find(map.files.begin(), map.files.end(), path) == map.files.end())
            map.files.push_back(path);
    };
    add(map.path);
    for (const Tileset& t : map.tilesets) add(t.sourceFile);
    for (const Tileset& t : map.tilesets) add(t.image.source);
    const Property* palette = map.properties.find("palette");
    if (palette && (palette->type == "file" || palette->type == "string")) add(palette->value);
}

}  // namespace tmx
