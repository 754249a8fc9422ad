/*
 * Builds a complete Map from one file, in an order set by what each step needs. The header
 * supplies the size that layers are measured against, and the tilesets must be in place before
 * layers, whose GIDs are checked against them. Inheritance, the layout of an infinite map and the
 * file list come last because they work on finished layers. The cache-like TilesetFiles object is
 * shared by the map's own tilesets and by the templates. A refusal at any step leaves by
 * exception, so no half-built map is returned.
 */
#include "tmx/MapReader.h"

#include <algorithm>

#include "tmx/Attributes.h"
#include "tmx/Colour.h"
#include "tmx/FileList.h"
#include "tmx/GroupFold.h"
#include "tmx/InfiniteLayout.h"
#include "tmx/LayerReader.h"
#include "tmx/ObjectReader.h"
#include "tmx/PathJoin.h"
#include "tmx/PropertyReader.h"
#include "tmx/ReadFault.h"
#include "tmx/TemplateReader.h"
#include "tmx/TileObjectInheritance.h"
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
    const bool infinite = Attributes(file, file.root()).flag("infinite", false);
    map.properties = PropertyReader::read(file, file.root());
    resolvePalette(file, map);
    TilesetFiles tsx(loader);
    readTilesets(file, map, tsx);
    TemplateReader templates(loader, tsx);
    // The reader holds references to the file, map and templates, so they have to outlive it. It
    // also sets up its GID check from the map, which is why the tilesets are read first.
    LayerReader layers(file, map, templates, infinite);
    if (infinite)
        layers.checkChunkCells(file.root(), 0);
    else
        layers.checkTotalCells(file.root());
    // The walk starts outside any group: the default look and depth 0.
    layers.readChildren(file.root(), LayerLook(), 0);
    TileObjectInheritance::apply(map);
    std::string why;
    // The chunks live in the layer reader and are laid into the map only now, when all layers have
    // been read.
    if (infinite && !InfiniteLayout::lay(map, layers.chunks(), why)) file.fail(file.root(), why);
    // Templates are loaded during the layer walk, so their list of paths is complete only after
    // it.
    FileList::fill(map, templates.paths());
    return map;
}

void MapReader::readHeader(const XmlFile& file, Map& map) const {
    const pugi::xml_node root = file.root();
    if (std::string(root.name()) != "map")
        file.fail(root, "expected a <map> element, found <" + std::string(root.name()) + ">");
    const Attributes a(file, root);
    // A map that does not state its orientation is taken as orthogonal.
    const std::string orientation = a.text("orientation", "orthogonal");
    if (orientation != "orthogonal") {
        a.fail("orientation '" + orientation +
               "' is not supported; tavo plays orthogonal maps only");
    }
    map.width = static_cast<std::int32_t>(a.required("width", 1, TmxReader::MAX_SIDE));
    map.height = static_cast<std::int32_t>(a.required("height", 1, TmxReader::MAX_SIDE));
    // The product is computed in 64 bits and checked before anything is allocated from the map's
    // size.
    if (std::int64_t{map.width} * map.height > TmxReader::MAX_TOTAL_CELLS) {
        a.fail("a map of " + sizeText(map.width, map.height) + " cells is larger than the " +
               std::to_string(TmxReader::MAX_TOTAL_CELLS) + " cells this engine plays");
    }
    // The accepted range is wide here on purpose of the check below, which can then name both
    // sides and the supported limits in one message.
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
    if (a.has("backgroundcolor")) {
        const std::string colour = a.text("backgroundcolor");
        if (!Colour::parse(colour, map.background))
            a.fail("<map> attribute backgroundcolor=\"" + colour +
                   "\" is not a colour like #rrggbb or #aarrggbb");
        // Lets users of the map tell a colour given in the file from the default one.
        map.hasBackground = true;
    }
    map.parallaxOriginX = a.real("parallaxoriginx", 0, ObjectReader::MAX_COORDINATE);
    map.parallaxOriginY = a.real("parallaxoriginy", 0, ObjectReader::MAX_COORDINATE);
}

// Leaves map.tilesets in ascending order of first GID, whatever their order in the file, with no
// two starting at the same GID.
void MapReader::readTilesets(const XmlFile& file, Map& map, TilesetFiles& tsx) const {
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node element : file.root().children("tileset")) {
        map.tilesets.push_back(readTileset(file, element, tsx));
        elements.push_back(element);
    }
    // Indices are sorted instead of the tilesets, so elements[order[i]] still finds the XML of
    // each one for an error. First GIDs 101, 1, 51 give the order 1, 2, 0.
    std::vector<std::size_t> order(map.tilesets.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Stability keeps equal first GIDs in file order, so the error below names the earlier tileset
    // first and points at the later one.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return map.tilesets[x].firstGid < map.tilesets[y].firstGid;
    });
    std::vector<Tileset> sorted;
    for (std::size_t i = 0; i < order.size(); ++i) {
        Tileset& t = map.tilesets[order[i]];
        // After sorting, duplicates are neighbours, so comparing with the last one kept is enough.
        if (!sorted.empty() && sorted.back().firstGid == t.firstGid) {
            file.fail(elements[order[i]], "tilesets '" + sorted.back().name + "' and '" + t.name +
                                              "' both start at firstgid " +
                                              std::to_string(t.firstGid));
        }
        sorted.push_back(std::move(t));
    }
    map.tilesets.swap(sorted);
    std::string why;
    // Needs the sorted list, since each unknown count is derived from the tileset that follows.
    if (!settleUnknownCounts(map, why)) file.fail(file.root(), why);
}

Tileset MapReader::readTileset(const XmlFile& file, pugi::xml_node element,
                               TilesetFiles& tsx) const {
    const Attributes a(file, element);
    const std::uint32_t firstGid = static_cast<std::uint32_t>(a.required("firstgid", 1, GID_MASK));
    Tileset t;
    if (!a.has("source")) {
        t = TilesetReader::read(file, element);
        TilesetReader::checkFitsImage(file, element, t);
    } else {
        // The source path is resolved against the folder of the map file.
        t = tsx.load(a, PathJoin::resolve(file.folder(), a.text("source")));
    }
    // Set last because both branches assign the whole tileset, which would overwrite it. The first
    // GID belongs to the map's reference, not to the tileset's own description.
    t.firstGid = firstGid;
    return t;
}

// A sheet that gives neither its tile count nor its picture's size owns the
// GIDs up to the next tileset (its picture bounds it when it is loaded); a tile
// it describes past them would belong to the next one.
bool MapReader::settleUnknownCounts(Map& map, std::string& why) {
    for (std::size_t i = 0; i < map.tilesets.size(); ++i) {
        Tileset& t = map.tilesets[i];
        if (t.tileCount != TilesetReader::COUNT_UNKNOWN) continue;
        // The list must be sorted with distinct first GIDs, or the difference would be zero or
        // wrap. First GID 1 followed by 101 gives 100 tiles; the last tileset runs to the end of
        // the GID range.
        const std::uint64_t end = i + 1 < map.tilesets.size() ? map.tilesets[i + 1].firstGid
                                                              : std::uint64_t{GID_MASK} + 1;
        t.tileCount = static_cast<std::int32_t>(end - t.firstGid);
        std::uint32_t highest = 0;
        for (const TileInfo& tile : t.tiles) {
            highest = std::max(highest, tile.id);
            // Frames count as described tiles too, as an animation can name a tile that has no
            // entry of its own.
            for (const AnimationFrame& f : tile.animation) highest = std::max(highest, f.tileId);
        }
        // Ids start at 0, so an id equal to the count is already outside: with 100 tiles, 99
        // passes and 100 is refused.
        if (!t.tiles.empty() && highest >= static_cast<std::uint32_t>(t.tileCount)) {
            why = "tileset '" + t.name + "' describes tile " + std::to_string(highest) +
                  ", past the " + std::to_string(t.tileCount) + " GIDs before the next tileset";
            return false;
        }
    }
    return true;
}

// `palette` names a picture as a file property or as plain text; either way it is
// relative to the map.
void MapReader::resolvePalette(const XmlFile&, Map& map) const {
    for (Property& p : map.properties.items) {
        // Only a non-empty value of type string is rewritten here; a palette property of another
        // type passes through unchanged.
        if (p.name == "palette" && p.type == "string" && !p.value.empty())
            p.value = PathJoin::ofProperty(map, p);
    }
}

}  // namespace tmx
