/*
 * Builds a whole Map from one JSON file, with its header, properties, tilesets and layers read in
 * that order. The order matters: layers are checked against the map's size and their GIDs against
 * its tilesets. One TilesetFiles serves both the map and the templates its objects use. A refusal
 * leaves by exception, so a caller does not get a half-read map.
 */
#include "tmx/JsonMapReader.h"

#include <algorithm>

#include "tmx/Colour.h"
#include "tmx/FileList.h"
#include "tmx/GroupFold.h"
#include "tmx/InfiniteLayout.h"
#include "tmx/JsonFile.h"
#include "tmx/JsonLayerReader.h"
#include "tmx/JsonPropertyReader.h"
#include "tmx/JsonTilesetReader.h"
#include "tmx/MapReader.h"
#include "tmx/ObjectReader.h"
#include "tmx/PathJoin.h"
#include "tmx/ReadFault.h"
#include "tmx/TileObjectInheritance.h"
#include "tmx/TilesetReader.h"

namespace tmx {

namespace {

std::string sizeText(std::int64_t w, std::int64_t h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

Map JsonMapReader::read(const std::string& path) const {
    std::string text;
    // The line is 0 because there is no text to point into.
    if (!loader(path, text)) throw ReadFault(ReadError{path, 0, "cannot read the file"});
    const JsonFile file(path, std::move(text));
    const JsonValue root = file.root();
    Map map;
    map.path = path;
    readHeader(root, map);
    map.properties = JsonPropertyReader::read(root);
    resolvePalette(map);
    TilesetFiles tilesets(loader);
    readTilesets(root, map, tilesets);
    TemplateReader templates(loader, tilesets);
    readLayers(root, map, templates);
    // Comes after the layers, since templates are fetched while objects are merged and paths() is
    // complete only then.
    FileList::fill(map, templates.paths());
    return map;
}

void JsonMapReader::readLayers(const JsonValue& root, Map& map, TemplateReader& templates) {
    const bool infinite = root.flag("infinite", false);
    JsonLayerReader reader(map, templates, infinite);
    if (root.has("layers")) {
        const JsonValue layers = root.array("layers");
        // Needs the map's size from readHeader. An infinite map is left out because its chunks are
        // counted as they are read.
        if (!infinite) reader.checkTotalCells(layers);
        reader.readList(layers, LayerLook(), 0);
    }
    // Runs once all layers are in place and their objects merged with templates.
    TileObjectInheritance::apply(map);
    std::string why;
    // Chunks are laid out only when all are known. A failure concerns the map as a whole, so it is
    // reported on the root.
    if (infinite && !InfiniteLayout::lay(map, reader.chunks(), why)) root.fail(why);
}

void JsonMapReader::readHeader(const JsonValue& root, Map& map) {
    root.requireObject("a map file");
    // A file without a type is taken for a map; one that says "tileset" is refused by that name.
    const std::string type = root.text("type", "map");
    if (type != "map") root.member("type").fail("this is a " + type + " file, not a map");
    const std::string orientation = root.text("orientation", "orthogonal");
    if (orientation != "orthogonal") {
        root.member("orientation")
            .fail("orientation '" + orientation +
                  "' is not supported; tavo plays orthogonal maps only");
    }
    map.width = static_cast<std::int32_t>(root.required("width", 1, TmxReader::MAX_SIDE));
    map.height = static_cast<std::int32_t>(root.required("height", 1, TmxReader::MAX_SIDE));
    // Each side is within its limit by now, but the product needs its own check. It is taken in 64
    // bits: 50000 by 50000 is 2500000000, more than an int32 holds.
    if (std::int64_t{map.width} * map.height > TmxReader::MAX_TOTAL_CELLS) {
        root.fail("a map of " + sizeText(map.width, map.height) + " cells is larger than the " +
                  std::to_string(TmxReader::MAX_TOTAL_CELLS) + " cells this engine plays");
    }
    readTileSize(root, map);
    readBackground(root, map);
    const std::int64_t far = ObjectReader::MAX_COORDINATE;
    map.parallaxOriginX = root.real("parallaxoriginx", 0, far);
    map.parallaxOriginY = root.real("parallaxoriginy", 0, far);
}

void JsonMapReader::readTileSize(const JsonValue& root, Map& map) {
    // Any positive int32 is accepted at first, so the cast loses nothing and the message below can
    // show both sides.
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

void JsonMapReader::readBackground(const JsonValue& root, Map& map) {
    if (!root.has("backgroundcolor")) return;
    const std::string colour = root.text("backgroundcolor");
    if (!Colour::parse(colour, map.background)) {
        const JsonValue value = root.member("backgroundcolor");
        value.fail(value.shown() + " is not a colour like \"#rrggbb\" or \"#aarrggbb\"");
    }
    // Set only after a colour was parsed, so a map without one keeps its default.
    map.hasBackground = true;
}

void JsonMapReader::readTilesets(const JsonValue& root, Map& map, TilesetFiles& files) {
    if (!root.has("tilesets")) return;
    const JsonValue list = root.array("tilesets");
    // Holds places in the file's list, so that after sorting a refused tileset can still be
    // reported at its own element.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < list.size(); ++i) {
        map.tilesets.push_back(readTileset(list.element(i), files));
        order.push_back(i);
    }
    // Stable, so that of two equal firstgids the later in the file comes second and gets the
    // blame: 101, 1, 101 sorts to places 1, 0, 2, and element 2 is refused.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return map.tilesets[x].firstGid < map.tilesets[y].firstGid;
    });
    std::vector<Tileset> sorted;
    for (std::size_t i : order) {
        Tileset& t = map.tilesets[i];
        // Equal numbers are neighbours after the sort, so comparing with the last one kept is
        // enough.
        if (!sorted.empty() && sorted.back().firstGid == t.firstGid) {
            list.element(i).fail("tilesets '" + sorted.back().name + "' and '" + t.name +
                                 "' both start at firstgid " + std::to_string(t.firstGid));
        }
        // Leaves a moved-from tileset in map.tilesets; each place is visited once, and the swap
        // below replaces the list.
        sorted.push_back(std::move(t));
    }
    map.tilesets.swap(sorted);
    // A .tsx may leave its count to its picture, as the XML reader allows.
    std::string why;
    if (!MapReader::settleUnknownCounts(map, why)) root.fail(why);
}

// An embedded tileset, or a file of its own (.tsj or .tsx).
Tileset JsonMapReader::readTileset(const JsonValue& element, TilesetFiles& files) {
    element.requireObject("a tileset");
    const std::uint32_t firstGid =
        static_cast<std::uint32_t>(element.required("firstgid", 1, GID_MASK));
    Tileset t;
    if (element.has("source")) {
        const JsonValue source = element.member("source");
        t = files.load(source,
                       PathJoin::resolve(element.source().folder(), element.text("source")));
    } else {
        // Only an embedded tileset is checked against its picture here; one with a "source" is
        // left to files.load.
        t = JsonTilesetReader::read(element);
        JsonTilesetReader::checkFitsImage(element, t);
    }
    // Set last, because either branch assigns the whole tileset and would overwrite it. The number
    // belongs to the map's entry, not to the tileset.
    t.firstGid = firstGid;
    return t;
}

// `palette` names a picture as a file property or as plain text; either way it is
// relative to the map.
void JsonMapReader::resolvePalette(Map& map) {
    for (Property& p : map.properties.items) {
        // Only plain text is resolved here, in place; properties of other types are left as they
        // were read, and an empty value stays empty instead of turning into a path.
        if (p.name == "palette" && p.type == "string" && !p.value.empty())
            p.value = PathJoin::ofProperty(map, p);
    }
}

}  // namespace tmx
