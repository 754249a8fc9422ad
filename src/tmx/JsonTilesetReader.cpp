/*
 * Builds a Tileset from JSON, either a whole file or an element embedded in a map. The order
 * matters: whether there is an "image" decides the size limits and how columns and count are read,
 * and the count must be known before the tiles, whose ids and animation frames are checked against
 * it. The tiles are sorted by id at the end, which also brings duplicates together. The check
 * against the picture's size is a separate step that readFile runs and a caller of read has to run
 * itself.
 */
#include "tmx/JsonTilesetReader.h"

#include <algorithm>

#include "tmx/ImageReader.h"
#include "tmx/JsonFile.h"
#include "tmx/JsonImageReader.h"
#include "tmx/JsonObjectReader.h"
#include "tmx/JsonPropertyReader.h"
#include "tmx/PathJoin.h"
#include "tmx/TilesetReader.h"

namespace tmx {

namespace {

std::string named(const std::string& name) { return "tileset '" + name + "'"; }

}  // namespace

Tileset JsonTilesetReader::readFile(const std::string& path, std::string text) {
    // The JsonValues below borrow from this object, so it has to live until the tileset has been
    // read.
    const JsonFile file(path, std::move(text));
    const JsonValue root = file.root();
    root.requireObject("a tileset file");
    const std::string type = root.text("type", "tileset");
    if (type != "tileset") root.fail("is a " + type + " file, not a tileset");
    Tileset t = read(root);
    // Needs the count, columns and picture that read fills in, so it can only follow it.
    checkFitsImage(root, t);
    t.sourceFile = path;
    return t;
}

Tileset JsonTilesetReader::read(const JsonValue& element) {
    element.requireObject("a tileset");
    const std::int64_t most = TilesetReader::MAX_PIXELS;
    Tileset t;
    t.name = element.text("name");
    // Settled before the sizes, since the limit on a tile's side depends on it, and so does the
    // choice between readCollection and readSheet.
    t.imageCollection = !element.has("image");
    // A sheet is cut into tiles of this size; an image collection's is its
    // largest picture's, and no picture is cut.
    const std::int64_t side =
        t.imageCollection ? ImageReader::MAX_PIXELS : TilesetReader::MAX_TILE_SIDE;
    t.tileWidth = static_cast<std::int32_t>(element.required("tilewidth", 1, side));
    t.tileHeight = static_cast<std::int32_t>(element.required("tileheight", 1, side));
    t.spacing = static_cast<std::int32_t>(element.integer("spacing", 0, 0, most));
    t.margin = static_cast<std::int32_t>(element.integer("margin", 0, 0, most));
    if (element.has("tileoffset")) {
        const JsonValue offset = element.object("tileoffset");
        t.tileOffsetX = static_cast<std::int32_t>(offset.integer("x", 0, -most, most));
        t.tileOffsetY = static_cast<std::int32_t>(offset.integer("y", 0, -most, most));
    }
    if (t.imageCollection)
        readCollection(element, t);
    else
        readSheet(element, t);
    t.properties = JsonPropertyReader::read(element);
    // Must come after the count is set: readTile refuses an id that is not below t.tileCount.
    readTiles(element, t);
    return t;
}

void JsonTilesetReader::readSheet(const JsonValue& element, Tileset& t) {
    t.image = JsonImageReader::read(element, named(t.name), true);
    // At least 1, because checkFitsImage divides by the columns. A count of 0 is allowed and needs
    // no room in the picture.
    t.columns =
        static_cast<std::int32_t>(element.required("columns", 1, TilesetReader::MAX_PIXELS));
    t.tileCount = static_cast<std::int32_t>(element.required("tilecount", 0, GID_MASK));
}

// An image collection's count is past its highest tile id (Tiled keeps the ids
// of deleted tiles unused).
void JsonTilesetReader::readCollection(const JsonValue& element, Tileset& t) {
    const std::int64_t most = TilesetReader::MAX_DESCRIBED_TILES;
    t.columns =
        static_cast<std::int32_t>(element.integer("columns", 0, 0, TilesetReader::MAX_PIXELS));
    std::int64_t count = element.integer("tilecount", 0, 0, most);
    if (element.has("tiles")) {
        const JsonValue list = element.array("tiles");
        // Stops at the bound without a fault; readTiles refuses the longer list afterwards.
        for (std::size_t i = 0; i < list.size() && static_cast<std::int64_t>(i) < most; ++i) {
            const JsonValue tile = list.element(i);
            tile.requireObject("a tile");
            // With a "tilecount" of 3 and the ids 0, 1 and 7, the count becomes 8, so that id 7
            // passes the check in readTile. The id stops one short of GID_MASK so that the count,
            // id + 1, stays within it.
            count = std::max(count, tile.required("id", 0, GID_MASK - 1) + 1);
        }
    }
    t.tileCount = static_cast<std::int32_t>(count);
}

void JsonTilesetReader::checkFitsImage(const JsonValue& element, const Tileset& t) {
    if (t.imageCollection) return;  // each tile's picture is its own
    const std::int64_t columns = t.columns;
    // Rounds up, so a part-filled last row counts: 10 tiles in 4 columns give (10 + 3) / 4 = 3
    // rows.
    const std::int64_t rows = (std::int64_t{t.tileCount} + columns - 1) / columns;
    // A sheet with fewer tiles than columns needs only the width of the tiles it has.
    const std::int64_t across = std::min<std::int64_t>(t.tileCount, columns);
    // The far edge of the last of `count` tiles of `tile` pixels, `spacing` apart.
    const auto reach = [&t](std::int64_t count, std::int64_t tile) {
        // The margin counts once, at the near edge, and no spacing follows the last tile. Four
        // tiles of 16 with margin 1 and spacing 2 reach 1 + 4 * 18 - 2 = 71. No tiles reach 0,
        // without the margin.
        return count == 0 ? 0 : t.margin + count * (tile + t.spacing) - t.spacing;
    };
    const std::int64_t width = reach(across, t.tileWidth);
    const std::int64_t height = reach(rows, t.tileHeight);
    // A picture size of 0 leaves that direction unchecked.
    const bool wide = t.image.width > 0 && width > t.image.width;
    const bool tall = t.image.height > 0 && height > t.image.height;
    if (!wide && !tall) return;
    element.fail(named(t.name) + ": its " + std::to_string(t.tileCount) + " tiles, " +
                 std::to_string(columns) + " to a row, need a picture of " + std::to_string(width) +
                 "x" + std::to_string(height) + " pixels, larger than its image's " +
                 std::to_string(t.image.width) + "x" + std::to_string(t.image.height));
}

void JsonTilesetReader::readTiles(const JsonValue& element, Tileset& t) {
    if (!element.has("tiles")) return;
    const JsonValue list = element.array("tiles");
    if (static_cast<std::int64_t>(list.size()) > TilesetReader::MAX_DESCRIBED_TILES) {
        list.fail(named(t.name) + " describes more than " +
                  std::to_string(TilesetReader::MAX_DESCRIBED_TILES) + " tiles");
    }
    // Carried from tile to tile, so the bound on objects holds for the tileset as a whole and not
    // for one tile.
    std::int64_t shapes = 0;  // in all the tiles' collision shapes
    for (std::size_t i = 0; i < list.size(); ++i) {
        TileInfo info = readTile(list.element(i), t, shapes);
        // A tile with nothing but an id is still checked by readTile but gets no entry, so t.tiles
        // may have gaps and its index is not the tile id.
        if (!info.type.empty() || !info.properties.items.empty() || !info.animation.empty() ||
            !info.image.source.empty() || !info.collision.empty())
            t.tiles.push_back(std::move(info));
    }
    sortTiles(list, t);
}

TileInfo JsonTilesetReader::readTile(const JsonValue& element, const Tileset& t,
                                     std::int64_t& shapes) {
    element.requireObject("a tile");
    TileInfo info;
    const std::int64_t id = element.required("id", 0, GID_MASK);
    if (id >= t.tileCount) {
        element.member("id").fail(named(t.name) + ": tile " + std::to_string(id) +
                                  " is beyond its " + std::to_string(t.tileCount) + " tiles");
    }
    info.id = static_cast<std::uint32_t>(id);
    info.type = element.has("class") ? element.text("class") : element.text("type");
    info.properties = JsonPropertyReader::read(element);
    if (element.has("animation")) info.animation = readAnimation(element.array("animation"), t);
    // Only a collection's tiles have pictures of their own; in a sheet this member is passed over.
    if (t.imageCollection && element.has("image"))
        info.image = JsonImageReader::read(element, named(t.name), true);
    if (element.has("objectgroup")) {
        // The shapes of the tile's collision editor, in the tile's own pixels.
        const ObjectLayer group =
            JsonObjectReader::read(element.object("objectgroup"), shapes,
                                   "the collision shapes of " + named(t.name) + " hold");
        // Added after the read, which takes the total of the earlier tiles as its starting count.
        shapes += static_cast<std::int64_t>(group.objects.size());
        info.collision = group.objects;
    }
    return info;
}

std::vector<AnimationFrame> JsonTilesetReader::readAnimation(const JsonValue& list,
                                                             const Tileset& t) {
    if (static_cast<std::int64_t>(list.size()) > TilesetReader::MAX_ANIMATION_FRAMES) {
        list.fail(named(t.name) + ": the animation has more than " +
                  std::to_string(TilesetReader::MAX_ANIMATION_FRAMES) + " frames");
    }
    std::vector<AnimationFrame> frames;
    std::uint64_t cycle = 0;  // 64 bits: frames of up to a day each cannot wrap it
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonValue frame = list.element(i);
        frame.requireObject("an animation frame");
        const std::int64_t id = frame.required("tileid", 0, GID_MASK);
        if (id >= t.tileCount) {
            frame.member("tileid").fail(named(t.name) + ": an animation frame shows tile " +
                                        std::to_string(id) + ", beyond its " +
                                        std::to_string(t.tileCount) + " tiles");
        }
        // A frame of no time would never be shown and would stall the clock.
        const std::int64_t duration =
            frame.required("duration", 1, static_cast<std::int64_t>(MAX_ANIMATION_MS));
        cycle += static_cast<std::uint64_t>(duration);
        // Tested at each frame, so the fault points at the one that goes over: two frames of
        // 50,000,000 ms pass the first and fail at the second, with 100,000,000 in the message.
        if (cycle > MAX_ANIMATION_MS) {
            frame.fail(named(t.name) + ": the animation lasts " + std::to_string(cycle) +
                       " ms up to this frame, longer than a day (" +
                       std::to_string(MAX_ANIMATION_MS) + " ms)");
        }
        frames.push_back(
            AnimationFrame{static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(duration)});
    }
    return frames;
}

// Sorting puts equal ids side by side, so comparing neighbours finds any pair: 7, 2, 7 becomes 2,
// 7, 7. The fault points at the whole list, because the sorted entries no longer tell their place
// in it.
void JsonTilesetReader::sortTiles(const JsonValue& list, Tileset& t) {
    const auto byId = [](const TileInfo& x, const TileInfo& y) { return x.id < y.id; };
    std::stable_sort(t.tiles.begin(), t.tiles.end(), byId);
    const auto twin =
        std::adjacent_find(t.tiles.begin(), t.tiles.end(),
                           [](const TileInfo& x, const TileInfo& y) { return x.id == y.id; });
    if (twin != t.tiles.end())
        list.fail(named(t.name) + " describes tile " + std::to_string(twin->id) + " twice");
}

}  // namespace tmx
