#include "tmx/JsonTilesetReader.h"

#include <algorithm>
#include <cctype>

#include "tmx/JsonFile.h"
#include "tmx/JsonPropertyReader.h"
#include "tmx/PathJoin.h"
#include "tmx/TilesetReader.h"

namespace tmx {

namespace {

std::string named(const std::string& name) { return "tileset '" + name + "'"; }

// "#ff00ff" or "ff00ff", as Tiled writes "transparentcolor".
bool parseRgb(std::string text, std::uint32_t& rgb) {
    if (!text.empty() && text[0] == '#') text.erase(0, 1);
    if (text.size() != 6) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    rgb = static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
    return true;
}

}  // namespace

Tileset JsonTilesetReader::readFile(const std::string& path, std::string text) {
    const JsonFile file(path, std::move(text));
    const JsonValue root = file.root();
    root.requireObject("a tileset file");
    const std::string type = root.text("type", "tileset");
    if (type != "tileset") root.fail("is a " + type + " file, not a tileset");
    Tileset t = read(root);
    checkFitsImage(root, t);
    t.sourceFile = path;
    return t;
}

Tileset JsonTilesetReader::read(const JsonValue& element) {
    element.requireObject("a tileset");
    const std::int64_t most = TilesetReader::MAX_PIXELS;
    Tileset t;
    t.name = element.text("name");
    t.tileWidth = static_cast<std::int32_t>(element.required("tilewidth", 1, most));
    t.tileHeight = static_cast<std::int32_t>(element.required("tileheight", 1, most));
    t.spacing = static_cast<std::int32_t>(element.integer("spacing", 0, 0, most));
    t.margin = static_cast<std::int32_t>(element.integer("margin", 0, 0, most));
    if (element.has("tileoffset")) {
        const JsonValue offset = element.object("tileoffset");
        t.tileOffsetX = static_cast<std::int32_t>(offset.integer("x", 0, -most, most));
        t.tileOffsetY = static_cast<std::int32_t>(offset.integer("y", 0, -most, most));
    }
    t.image = readImage(element, t.name);
    readGrid(element, t);
    t.properties = JsonPropertyReader::read(element);
    readTiles(element, t);
    return t;
}

Image JsonTilesetReader::readImage(const JsonValue& element, const std::string& name) {
    if (!element.has("image")) {
        element.fail(named(name) +
                     " has no \"image\": image-collection tilesets (one picture per tile) are "
                     "not supported; use one picture for the whole tileset");
    }
    const std::int64_t most = TilesetReader::MAX_PIXELS;
    Image image;
    const std::string source = element.text("image");
    if (source.empty()) element.member("image").fail(named(name) + ": the image has no path");
    image.source = PathJoin::resolve(element.source().folder(), source);
    image.width = static_cast<std::int32_t>(element.integer("imagewidth", 0, 0, most));
    image.height = static_cast<std::int32_t>(element.integer("imageheight", 0, 0, most));
    if (element.has("transparentcolor")) {
        const JsonValue colour = element.member("transparentcolor");
        if (!colour.raw().is_string() || !parseRgb(colour.raw().get<std::string>(), image.trans))
            colour.fail(colour.shown() + " is not a colour like \"#ff00ff\"");
        image.hasTrans = true;
    }
    return image;
}

// Tiled writes both in every JSON tileset; a sheet has at least one column.
void JsonTilesetReader::readGrid(const JsonValue& element, Tileset& t) {
    t.columns =
        static_cast<std::int32_t>(element.required("columns", 1, TilesetReader::MAX_PIXELS));
    t.tileCount = static_cast<std::int32_t>(element.required("tilecount", 0, GID_MASK));
}

void JsonTilesetReader::checkFitsImage(const JsonValue& element, const Tileset& t) {
    const std::int64_t columns = t.columns;
    const std::int64_t rows = (std::int64_t{t.tileCount} + columns - 1) / columns;
    const std::int64_t across = std::min<std::int64_t>(t.tileCount, columns);
    // The far edge of the last of `count` tiles of `tile` pixels, `spacing` apart.
    const auto reach = [&t](std::int64_t count, std::int64_t tile) {
        return count == 0 ? 0 : t.margin + count * (tile + t.spacing) - t.spacing;
    };
    const std::int64_t width = reach(across, t.tileWidth);
    const std::int64_t height = reach(rows, t.tileHeight);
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
    for (std::size_t i = 0; i < list.size(); ++i) {
        TileInfo info = readTile(list.element(i), t);
        if (!info.type.empty() || !info.properties.items.empty() || !info.animation.empty())
            t.tiles.push_back(std::move(info));
    }
    sortTiles(list, t);
}

TileInfo JsonTilesetReader::readTile(const JsonValue& element, const Tileset& t) {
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
