/*
 * Builds a Tileset from its XML element. read takes the sizes first, then readSheetOrCollection
 * settles the columns and tile count, because readTiles and the functions below it check tile ids
 * against that count; sortTiles comes last and puts the tiles in id order. A sheet has one picture
 * cut into a grid, while in an image collection the tiles bring their own. checkFitsImage is a
 * separate step for the caller, run on a finished tileset. Counts and sizes are worked out in 64
 * bits and narrowed when stored.
 */
#include "tmx/TilesetReader.h"

#include <algorithm>

#include "tmx/Attributes.h"
#include "tmx/ImageReader.h"
#include "tmx/ObjectReader.h"
#include "tmx/PropertyReader.h"

namespace tmx {

namespace {

std::string quoted(const std::string& name) { return "tileset '" + name + "'"; }

// How many tiles of `tile` pixels, `spacing` apart, fit between the margins of `side`.
std::int64_t tilesAcross(std::int64_t side, std::int64_t tile, std::int64_t spacing,
                         std::int64_t margin) {
    // The last tile has no spacing after it, so one spacing is added before dividing: a side of 66
    // with tiles of 32, spacing 2 and no margin gives 68 / 34 = 2, where 66 / 34 would give 1.
    // Margins that use up the side give 0.
    const std::int64_t usable = side - 2 * margin + spacing;
    return usable <= 0 ? 0 : usable / (tile + spacing);
}

// The ids a tile may have: below tileCount, or any id while the count is unknown.
std::int64_t idLimit(const Tileset& t) {
    // The limit is exclusive: with the count unknown, GID_MASK + 1 admits each id the attribute
    // bounds let through.
    return t.tileCount == TilesetReader::COUNT_UNKNOWN ? std::int64_t{GID_MASK} + 1 : t.tileCount;
}

std::string countText(const Tileset& t) {
    return t.tileCount == TilesetReader::COUNT_UNKNOWN ? std::string("?")
                                                       : std::to_string(t.tileCount);
}

}  // namespace

Tileset TilesetReader::read(const XmlFile& file, pugi::xml_node element) {
    const Attributes a(file, element);
    Tileset t;
    t.name = a.text("name");
    t.imageCollection = !element.child("image");
    // A sheet is cut into tiles of this size; an image collection's is its
    // largest picture's, and no picture is cut.
    const std::int64_t side = t.imageCollection ? ImageReader::MAX_PIXELS : MAX_TILE_SIDE;
    t.tileWidth = static_cast<std::int32_t>(a.required("tilewidth", 1, side));
    t.tileHeight = static_cast<std::int32_t>(a.required("tileheight", 1, side));
    t.spacing = static_cast<std::int32_t>(a.integer("spacing", 0, 0, MAX_PIXELS));
    t.margin = static_cast<std::int32_t>(a.integer("margin", 0, 0, MAX_PIXELS));
    if (const pugi::xml_node offset = element.child("tileoffset")) {
        const Attributes o(file, offset);
        t.tileOffsetX = static_cast<std::int32_t>(o.integer("x", 0, -MAX_PIXELS, MAX_PIXELS));
        t.tileOffsetY = static_cast<std::int32_t>(o.integer("y", 0, -MAX_PIXELS, MAX_PIXELS));
    }
    readSheetOrCollection(file, element, t);
    t.properties = PropertyReader::read(file, element);
    readTiles(file, element, t);
    sortTiles(file, element, t);
    return t;
}

// A sheet's picture and grid; an image collection's count, which is past its
// highest tile id (Tiled keeps the ids of deleted tiles unused).
void TilesetReader::readSheetOrCollection(const XmlFile& file, pugi::xml_node element, Tileset& t) {
    const Attributes a(file, element);
    if (!t.imageCollection) {
        t.image = ImageReader::read(file, element.child("image"), quoted(t.name), true);
        fillGrid(file, element, t);
        return;
    }
    t.columns = static_cast<std::int32_t>(a.integer("columns", 0, 0, MAX_PIXELS));
    // The declared count is a lower bound: tilecount 3 with ids 0, 1 and 7 gives 8, so that id 7
    // passes the check in readTile.
    std::int64_t count = a.integer("tilecount", 0, 0, MAX_DESCRIBED_TILES);
    std::int64_t described = 0;
    for (pugi::xml_node tile : element.children("tile")) {
        if (++described > MAX_DESCRIBED_TILES) {
            file.fail(tile, quoted(t.name) + " describes more than " +
                                std::to_string(MAX_DESCRIBED_TILES) + " tiles");
        }
        // The id stops at GID_MASK - 1 so that the count, one more, does not pass GID_MASK.
        count = std::max(count, Attributes(file, tile).required("id", 0, GID_MASK - 1) + 1);
    }
    t.tileCount = static_cast<std::int32_t>(count);
}

// Columns and tile count, from the attributes or else from the picture's size.
// A side the file gives nowhere is left to the picture: no columns (0), or a
// count of COUNT_UNKNOWN.
void TilesetReader::fillGrid(const XmlFile& file, pugi::xml_node element, Tileset& t) {
    const Attributes a(file, element);
    std::int64_t columns = a.integer("columns", 0, 0, MAX_PIXELS);
    // Columns of 0 count as not given. A picture 640 wide with tiles of 32 and no spacing or
    // margin then gives 20; if the picture's width is unknown too, 0 stays.
    if (columns == 0 && t.image.width > 0) {
        columns = tilesAcross(t.image.width, t.tileWidth, t.spacing, t.margin);
        if (columns == 0)
            a.fail(quoted(t.name) + ": its image is narrower than one tile with its margins");
    }
    std::int64_t count = COUNT_UNKNOWN;
    // A declared count wins, even 0. Otherwise both columns and picture height are needed: 20
    // columns over a height of 480 with tiles of 32 and no spacing or margin give 20 * 15 = 300.
    if (a.has("tilecount")) {
        count = a.integer("tilecount", 0, 0, GID_MASK);
    } else if (columns > 0 && t.image.height > 0) {
        count = columns * tilesAcross(t.image.height, t.tileHeight, t.spacing, t.margin);
        if (count > GID_MASK) a.fail(quoted(t.name) + " has more tiles than GIDs can number");
    }
    t.columns = static_cast<std::int32_t>(columns);
    t.tileCount = static_cast<std::int32_t>(count);
}

void TilesetReader::readTiles(const XmlFile& file, pugi::xml_node element, Tileset& t) {
    std::int64_t described = 0;
    std::int64_t shapes = 0;  // in all the tiles' collision shapes
    for (pugi::xml_node tile : element.children("tile")) {
        if (++described > MAX_DESCRIBED_TILES) {
            file.fail(tile, quoted(t.name) + " describes more than " +
                                std::to_string(MAX_DESCRIBED_TILES) + " tiles");
        }
        // shapes goes by reference down to readCollision, so the total carries over from tile to
        // tile.
        TileInfo info = readTile(file, tile, t, shapes);
        // A tile that carries nothing is checked by readTile but not kept, so sortTiles looks for
        // twins just among the kept ones.
        if (!info.type.empty() || !info.properties.items.empty() || !info.animation.empty() ||
            !info.image.source.empty() || !info.collision.empty())
            t.tiles.push_back(std::move(info));
    }
}

void TilesetReader::checkFitsImage(const XmlFile& file, pugi::xml_node element, const Tileset& t) {
    // The far edge of the last of `count` tiles of `tile` pixels, `spacing` apart.
    const auto reach = [&t](std::int64_t count, std::int64_t tile) {
        // Starts with the near margin and drops the spacing after the last tile: 3 tiles of 32,
        // spacing 2, margin 1 reach 1 + 3 * 34 - 2 = 101. The far margin is not asked for.
        return count == 0 ? 0 : t.margin + count * (tile + t.spacing) - t.spacing;
    };
    if (t.columns == 0 || t.tileCount == COUNT_UNKNOWN) return;  // the picture decides
    const std::int64_t columns = t.columns;
    // Rounds up, so a part row counts: 10 tiles at 4 to a row give 13 / 4 = 3. columns is not 0
    // here, thanks to the return above.
    const std::int64_t rows = (std::int64_t{t.tileCount} + columns - 1) / columns;
    // Fewer tiles than columns fill part of one row, so the width needed is that of the tiles
    // there are.
    const std::int64_t width = reach(t.tileCount < columns ? t.tileCount : columns, t.tileWidth);
    const std::int64_t height = reach(rows, t.tileHeight);
    // A picture side of 0 is unknown and rules nothing out.
    const bool wide = t.image.width > 0 && width > t.image.width;
    const bool tall = t.image.height > 0 && height > t.image.height;
    if (!wide && !tall) return;
    const auto side = [](std::int64_t declared) {
        return declared > 0 ? std::to_string(declared) : std::string("?");
    };
    file.fail(element, quoted(t.name) + ": its " + std::to_string(t.tileCount) + " tiles, " +
                           std::to_string(columns) + " to a row, need a picture of " +
                           std::to_string(width) + "x" + std::to_string(height) +
                           " pixels, larger than its image's " + side(t.image.width) + "x" +
                           side(t.image.height));
}

TileInfo TilesetReader::readTile(const XmlFile& file, pugi::xml_node element, const Tileset& t,
                                 std::int64_t& shapes) {
    const Attributes a(file, element);
    TileInfo info;
    const std::int64_t id = a.required("id", 0, GID_MASK);
    if (id >= idLimit(t)) {
        a.fail(quoted(t.name) + ": <tile id=\"" + std::to_string(id) + "\"> is beyond its " +
               countText(t) + " tiles");
    }
    info.id = static_cast<std::uint32_t>(id);
    info.type = a.has("class") ? a.text("class") : a.text("type");
    info.properties = PropertyReader::read(file, element);
    info.animation = readAnimation(file, element, id, t);
    // In a sheet, a tile's own image element is ignored.
    if (t.imageCollection) {
        if (const pugi::xml_node image = element.child("image"))
            info.image = ImageReader::read(file, image, quoted(t.name), true);
    }
    info.collision = readCollision(file, element, t, shapes);
    return info;
}

// The shapes of a tile's collision editor, as objects in the tile's pixels.
std::vector<Object> TilesetReader::readCollision(const XmlFile& file, pugi::xml_node tile,
                                                 const Tileset& t, std::int64_t& shapes) {
    const pugi::xml_node group = tile.child("objectgroup");
    if (!group) return {};
    // shapes tells ObjectReader how much of its MAX_OBJECTS bound is used: after 60000 shapes in
    // earlier tiles, this one may hold 5536.
    ObjectLayer layer = ObjectReader::read(file, group, shapes,
                                           "the collision shapes of " + quoted(t.name) + " hold");
    shapes += static_cast<std::int64_t>(layer.objects.size());
    // The move is spelled out because returning a member of a local would otherwise copy it.
    return std::move(layer.objects);
}

std::vector<AnimationFrame> TilesetReader::readAnimation(const XmlFile& file, pugi::xml_node tile,
                                                         std::int64_t tileId, const Tileset& t) {
    std::vector<AnimationFrame> frames;
    // Made only for a message: a tileset may describe many tiles.
    const auto ofTile = [&] {
        return quoted(t.name) + ": the animation of tile " + std::to_string(tileId);
    };
    const auto aDay = [] {
        return "longer than a day (" + std::to_string(MAX_ANIMATION_MS) + " ms)";
    };
    std::uint64_t cycle = 0;  // 64 bits: frames of up to 2^32 ms each cannot wrap it
    // A tile with no animation child gives an empty node here, so the loop does not run and frames
    // stays empty.
    for (pugi::xml_node element : tile.child("animation").children("frame")) {
        const Attributes a(file, element);
        if (static_cast<std::int64_t>(frames.size()) == MAX_ANIMATION_FRAMES)
            a.fail(ofTile() + " has more than " + std::to_string(MAX_ANIMATION_FRAMES) + " frames");
        const std::int64_t id = a.required("tileid", 0, GID_MASK);
        if (id >= idLimit(t)) {
            a.fail(quoted(t.name) + ": an animation frame shows tile " + std::to_string(id) +
                   ", beyond its " + countText(t) + " tiles");
        }
        // A frame of no time would never be shown and would stall the clock.
        const std::int64_t duration = a.required("duration", 0, 0xFFFFFFFF);
        if (duration == 0)
            a.fail(quoted(t.name) + ": an animation frame lasts 0 ms; give it at least 1 ms");
        // Checked per frame ahead of the sum, so the message names the one frame that is too long
        // by itself.
        if (static_cast<std::uint64_t>(duration) > MAX_ANIMATION_MS) {
            a.fail(quoted(t.name) + ": an animation frame lasts " + std::to_string(duration) +
                   " ms, " + aDay());
        }
        cycle += static_cast<std::uint64_t>(duration);
        // Frames that pass alone can still add up too far: two of 15 hours make 30.
        if (cycle > MAX_ANIMATION_MS)
            a.fail(ofTile() + " lasts " + std::to_string(cycle) + " ms up to this frame, " +
                   aDay());
        frames.push_back(
            AnimationFrame{static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(duration)});
    }
    return frames;
}

void TilesetReader::sortTiles(const XmlFile& file, pugi::xml_node element, Tileset& t) {
    const auto byId = [](const TileInfo& x, const TileInfo& y) { return x.id < y.id; };
    // Sorting puts equal ids side by side, which adjacent_find needs to see them. After this
    // function the tiles are in id order without repeats.
    std::stable_sort(t.tiles.begin(), t.tiles.end(), byId);
    const auto twin =
        std::adjacent_find(t.tiles.begin(), t.tiles.end(),
                           [](const TileInfo& x, const TileInfo& y) { return x.id == y.id; });
    if (twin != t.tiles.end()) {
        file.fail(element,
                  quoted(t.name) + " describes tile " + std::to_string(twin->id) + " twice");
    }
}

}  // namespace tmx
