// The map reader on arbitrary bytes, and everything that uses what it accepts. The
// input is a map file, then optionally a NUL and a tileset file, then optionally a
// NUL and a template file: the map is read as "maps/m.tmx", the tileset is served
// for any .tsx and the template for any .tx, so the fuzzer reaches external
// tilesets and templates too. A read either refuses with a message naming one of
// the files, or gives a map whose every promise holds: sizes within bounds, every
// cell's GID in a tileset, tiles sorted, objects within their bounds. A map small
// enough (support/LevelChain.h) is then built into a level, ticked and drawn as the
// game would: the pictures its tilesets name are read from the working folder, where
// maps/tiles.pcx, maps/tiles.png and maps/p.pcx wait.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "support/Check.h"
#include "support/LevelChain.h"
#include "tmx/ObjectReader.h"
#include "tmx/TmxReader.h"

namespace {

const char* const MAP_PATH = "maps/m.tmx";

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool within(double v, double limit) { return v >= -limit && v <= limit; }  // false for NaN

// A shape of an object layer or of a tile's collision: finite, within its bounds.
void checkShape(const tmx::Object& o) {
    const double far = static_cast<double>(tmx::ObjectReader::MAX_COORDINATE);
    for (double v : {o.x, o.y, o.width, o.height, o.rotation}) FUZZ_CHECK(within(v, far));
    FUZZ_CHECK(o.points.size() <= static_cast<std::size_t>(tmx::ObjectReader::MAX_POINTS));
    for (const tmx::Object::Vertex& p : o.points) FUZZ_CHECK(within(p.x, far) && within(p.y, far));
}

void checkTileset(const tmx::Tileset& t) {
    // A sheet is cut into tiles of at most 256 pixels a side; an image
    // collection's size is its largest picture's.
    const std::int32_t side = t.imageCollection ? 65536 : 256;
    FUZZ_CHECK(t.tileWidth >= 1 && t.tileWidth <= side && t.tileHeight >= 1 &&
               t.tileHeight <= side);
    FUZZ_CHECK(t.firstGid >= 1 && t.tileCount >= 0 && t.columns >= 0);
    FUZZ_CHECK(t.image.source.empty() == t.imageCollection);
    std::int64_t shapes = 0;
    for (std::size_t i = 0; i < t.tiles.size(); ++i) {
        const tmx::TileInfo& tile = t.tiles[i];
        FUZZ_CHECK(tile.id < static_cast<std::uint32_t>(t.tileCount));
        FUZZ_CHECK(t.imageCollection || tile.image.source.empty());
        for (const tmx::Object& shape : tile.collision) checkShape(shape);
        shapes += static_cast<std::int64_t>(tile.collision.size());
        FUZZ_CHECK(i == 0 || t.tiles[i - 1].id < tile.id);
        FUZZ_CHECK(t.findTile(tile.id) == &tile);
        std::uint64_t cycle = 0;
        for (const tmx::AnimationFrame& f : tile.animation) {
            FUZZ_CHECK(f.tileId < static_cast<std::uint32_t>(t.tileCount) && f.durationMs >= 1);
            cycle += f.durationMs;
        }
        FUZZ_CHECK(cycle <= tmx::MAX_ANIMATION_MS);
    }
    FUZZ_CHECK(shapes <= tmx::ObjectReader::MAX_OBJECTS);
}

void checkGid(const tmx::Map& map, std::uint32_t gid) {
    const std::uint32_t id = gid & tmx::GID_MASK;
    if (id == 0) return;
    const tmx::Tileset* t = map.tilesetFor(id);
    FUZZ_CHECK(t != nullptr);
    FUZZ_CHECK(id >= t->firstGid && id - t->firstGid < static_cast<std::uint32_t>(t->tileCount));
}

void checkObject(const tmx::Map& map, const tmx::Object& o) {
    checkGid(map, o.gid);
    checkShape(o);
}

void checkLook(const tmx::Layer& layer) {
    const double far = static_cast<double>(tmx::ObjectReader::MAX_COORDINATE);
    FUZZ_CHECK(within(layer.offsetX, far) && within(layer.offsetY, far));
    FUZZ_CHECK(std::isfinite(layer.parallaxX) && std::isfinite(layer.parallaxY));
    FUZZ_CHECK(layer.opacity >= 0 && layer.opacity <= 1);
}

void checkMap(const tmx::Map& map) {
    FUZZ_CHECK(map.width >= 1 && map.width <= tmx::TmxReader::MAX_SIDE);
    FUZZ_CHECK(map.height >= 1 && map.height <= tmx::TmxReader::MAX_SIDE);
    FUZZ_CHECK(map.tileWidth >= 8 && map.tileWidth <= 64);
    FUZZ_CHECK(map.tileHeight >= 8 && map.tileHeight <= 64);
    for (std::size_t i = 0; i < map.tilesets.size(); ++i) {
        FUZZ_CHECK(i == 0 || map.tilesets[i - 1].firstGid < map.tilesets[i].firstGid);
        checkTileset(map.tilesets[i]);
    }
    std::int64_t cells = 0;
    std::int64_t objects = 0;
    for (const tmx::Layer& layer : map.layers) {
        checkLook(layer);
        if (layer.kind == tmx::Layer::Kind::Image) {
            FUZZ_CHECK(layer.tiles.gids.empty() && layer.objects.objects.empty());
            continue;
        }
        if (layer.kind == tmx::Layer::Kind::Objects) {
            FUZZ_CHECK(layer.tiles.gids.empty());
            objects += static_cast<std::int64_t>(layer.objects.objects.size());
            for (const tmx::Object& o : layer.objects.objects) checkObject(map, o);
            continue;
        }
        FUZZ_CHECK(layer.objects.objects.empty());
        FUZZ_CHECK(layer.tiles.gids.size() ==
                   static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height));
        cells += static_cast<std::int64_t>(layer.tiles.gids.size());
        for (std::uint32_t gid : layer.tiles.gids) checkGid(map, gid);
    }
    FUZZ_CHECK(cells <= tmx::TmxReader::MAX_TOTAL_CELLS);
    FUZZ_CHECK(objects <= tmx::ObjectReader::MAX_OBJECTS);
    FUZZ_CHECK(!map.files.empty() && map.files[0] == MAP_PATH);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tavofuzz::enterPictureFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string mapText = input.substr(0, nul);
    const bool hasTileset = nul != std::string::npos;
    const std::size_t secondNul = hasTileset ? input.find('\0', nul + 1) : std::string::npos;
    const std::string tilesetText =
        hasTileset ? input.substr(nul + 1, secondNul - (nul + 1)) : std::string();
    const bool hasTemplate = secondNul != std::string::npos;
    const std::string templateText = hasTemplate ? input.substr(secondNul + 1) : std::string();

    const tmx::TmxReader reader([&](const std::string& path, std::string& contents) {
        if (path == MAP_PATH) {
            contents = mapText;
        } else if (endsWith(path, ".tsx") && hasTileset) {
            contents = tilesetText;
        } else if (endsWith(path, ".tx") && hasTemplate) {
            contents = templateText;
        } else {
            return false;
        }
        return true;
    });
    tmx::Map map;
    tmx::ReadError error;
    if (reader.read(MAP_PATH, map, error)) {
        checkMap(map);
        if (tavofuzz::buildable(map)) tavofuzz::runLevelChain(std::move(map));
    } else {
        FUZZ_CHECK(!error.what.empty() && error.line >= 0);
        FUZZ_CHECK(error.file == MAP_PATH || endsWith(error.file, ".tsx") ||
                   endsWith(error.file, ".tx"));
        const std::string message = error.message();
        FUZZ_CHECK(message.compare(0, error.file.size(), error.file) == 0);
    }
    return 0;
}
