#include "tmx/MapReader.h"

#include <algorithm>

#include "tmx/Attributes.h"
#include "tmx/JsonFile.h"
#include "tmx/JsonTilesetReader.h"
#include "tmx/LayerReader.h"
#include "tmx/PathJoin.h"
#include "tmx/PropertyReader.h"
#include "tmx/ReadFault.h"
#include "tmx/TilesetReader.h"

namespace tmx {

namespace {

std::string sizeText(std::int64_t w, std::int64_t h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

Map MapReader::read(const std::string& path) const {
    std::string text;
    if (!loader(path, text)) throw ReadFault(ReadError{path, 0, "cannot read the file"});
    const XmlFile file(path, std::move(text));
    Map map;
    map.path = path;
    readHeader(file, map);
    map.properties = PropertyReader::read(file, file.root());
    resolvePalette(file, map);
    readTilesets(file, map);
    LayerReader layers(file, map);
    layers.checkTotalCells(file.root());
    layers.readChildren(file.root(), true, 0);
    listFiles(map);
    return map;
}

void MapReader::readHeader(const XmlFile& file, Map& map) const {
    const pugi::xml_node root = file.root();
    if (std::string(root.name()) != "map")
        file.fail(root, "expected a <map> element, found <" + std::string(root.name()) + ">");
    const Attributes a(file, root);
    const std::string orientation = a.text("orientation", "orthogonal");
    if (orientation != "orthogonal") {
        a.fail("orientation '" + orientation +
               "' is not supported; tavo plays orthogonal maps only");
    }
    if (a.flag("infinite", false)) {
        a.fail(
            "infinite maps are not supported; untick Infinite in Tiled's Map Properties "
            "and save the map again");
    }
    map.width = static_cast<std::int32_t>(a.required("width", 1, TmxReader::MAX_SIDE));
    map.height = static_cast<std::int32_t>(a.required("height", 1, TmxReader::MAX_SIDE));
    if (std::int64_t{map.width} * map.height > TmxReader::MAX_TOTAL_CELLS) {
        a.fail("a map of " + sizeText(map.width, map.height) + " cells is larger than the " +
               std::to_string(TmxReader::MAX_TOTAL_CELLS) + " cells this engine plays");
    }
    map.tileWidth = static_cast<std::int32_t>(a.required("tilewidth", 1, INT32_MAX));
    map.tileHeight = static_cast<std::int32_t>(a.required("tileheight", 1, INT32_MAX));
    const auto fits = [](std::int32_t side) {
        return side >= MIN_TILE_SIDE && side <= MAX_TILE_SIDE;
    };
    if (!fits(map.tileWidth) || !fits(map.tileHeight)) {
        a.fail("map tiles of " + sizeText(map.tileWidth, map.tileHeight) +
               " pixels are not supported; tiles must be " + std::to_string(MIN_TILE_SIDE) +
               " to " + std::to_string(MAX_TILE_SIDE) + " pixels on each side");
    }
}

void MapReader::readTilesets(const XmlFile& file, Map& map) const {
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node element : file.root().children("tileset")) {
        map.tilesets.push_back(readTileset(file, element, map));
        elements.push_back(element);
    }
    std::vector<std::size_t> order(map.tilesets.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return map.tilesets[x].firstGid < map.tilesets[y].firstGid;
    });
    std::vector<Tileset> sorted;
    for (std::size_t i = 0; i < order.size(); ++i) {
        Tileset& t = map.tilesets[order[i]];
        if (!sorted.empty() && sorted.back().firstGid == t.firstGid) {
            file.fail(elements[order[i]], "tilesets '" + sorted.back().name + "' and '" + t.name +
                                              "' both start at firstgid " +
                                              std::to_string(t.firstGid));
        }
        sorted.push_back(std::move(t));
    }
    map.tilesets.swap(sorted);
}

// The tile size is checked first: a tileset made for another grid is the likelier
// fault than a picture too small for it.
Tileset MapReader::readTileset(const XmlFile& file, pugi::xml_node element, const Map& map) const {
    const Attributes a(file, element);
    const std::uint32_t firstGid = static_cast<std::uint32_t>(a.required("firstgid", 1, GID_MASK));
    Tileset t;
    if (!a.has("source")) {
        t = TilesetReader::read(file, element);
        checkTileSize(file, element, t, map);
        TilesetReader::checkFitsImage(file, element, t);
    } else {
        const std::string path = PathJoin::resolve(file.folder(), a.text("source"));
        std::string text;
        if (!loader(path, text)) a.fail("cannot read the tileset file '" + path + "'");
        if (JsonFile::isJsonPath(path)) return readJsonTileset(file, element, map, path, text);
        const XmlFile tsx(path, std::move(text));
        if (std::string(tsx.root().name()) != "tileset") {
            tsx.fail(tsx.root(), "expected a <tileset> element, found <" +
                                     std::string(tsx.root().name()) + ">");
        }
        t = TilesetReader::read(tsx, tsx.root());
        checkTileSize(file, element, t, map);
        TilesetReader::checkFitsImage(tsx, tsx.root(), t);
        t.sourceFile = path;
    }
    t.firstGid = firstGid;
    return t;
}

// A .tsj tileset named by this map, read by the JSON reader.
Tileset MapReader::readJsonTileset(const XmlFile& file, pugi::xml_node element, const Map& map,
                                   const std::string& path, std::string& text) const {
    Tileset t = JsonTilesetReader::readFile(path, std::move(text));
    checkTileSize(file, element, t, map);
    t.firstGid =
        static_cast<std::uint32_t>(Attributes(file, element).required("firstgid", 1, GID_MASK));
    return t;
}

void MapReader::checkTileSize(const XmlFile& file, pugi::xml_node element, const Tileset& t,
                              const Map& map) const {
    if (t.tileWidth == map.tileWidth && t.tileHeight == map.tileHeight) return;
    file.fail(element, "tileset '" + t.name + "' has tiles of " +
                           sizeText(t.tileWidth, t.tileHeight) + " pixels but the map's grid is " +
                           sizeText(map.tileWidth, map.tileHeight) +
                           "; tiles of another size than the grid are not supported");
}

// `palette` names a picture as a file property or as plain text; either way it is
// relative to the map.
void MapReader::resolvePalette(const XmlFile&, Map& map) const {
    for (Property& p : map.properties.items) {
        if (p.name == "palette" && p.type == "string" && !p.value.empty())
            p.value = PathJoin::ofProperty(map, p);
    }
}

void MapReader::listFiles(Map& map) {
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
