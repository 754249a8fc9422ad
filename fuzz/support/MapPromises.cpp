/*
 * Walks a finished map from the outside in and stops the run at the first value out of bounds: the
 * sides and tile sizes, then each tileset with its tiles, then each layer with its cells and
 * objects. The order matters: the layer checks look GIDs up in tilesets already found ascending
 * and in range, and work out the cell count from sides already known to be positive. Totals are
 * kept across a whole tileset or map, because their limits hold for the sum and not for one tile
 * or layer.
 */
#include "support/MapPromises.h"

#include <cmath>
#include <cstdint>

#include "support/Check.h"
#include "tmx/ObjectReader.h"
#include "tmx/TilesetReader.h"
#include "tmx/TmxReader.h"

namespace tavofuzz {

namespace {

bool within(double v, double limit) { return v >= -limit && v <= limit; }  // false for NaN

const double FAR = static_cast<double>(tmx::ObjectReader::MAX_COORDINATE);

// A shape of an object layer or of a tile's collision: finite, within its bounds.
void checkShape(const tmx::Object& o) {
    for (double v : {o.x, o.y, o.width, o.height, o.rotation}) FUZZ_CHECK(within(v, FAR));
    FUZZ_CHECK(o.points.size() <= static_cast<std::size_t>(tmx::ObjectReader::MAX_POINTS));
    for (const tmx::Object::Vertex& p : o.points) FUZZ_CHECK(within(p.x, FAR) && within(p.y, FAR));
}

void checkTile(const tmx::Tileset& t, const tmx::TileInfo& tile) {
    FUZZ_CHECK(tile.id < static_cast<std::uint32_t>(t.tileCount));
    FUZZ_CHECK(t.imageCollection || tile.image.source.empty());
    // Compares addresses, so the lookup has to lead back to this very entry and not to another one
    // with the same id.
    FUZZ_CHECK(t.findTile(tile.id) == &tile);
    for (const tmx::Object& shape : tile.collision) checkShape(shape);
    // Summed in 64 bits, so that long frames cannot wrap the total back under the limit.
    std::uint64_t cycle = 0;
    for (const tmx::AnimationFrame& f : tile.animation) {
        FUZZ_CHECK(f.tileId < static_cast<std::uint32_t>(t.tileCount) && f.durationMs >= 1);
        cycle += f.durationMs;
    }
    FUZZ_CHECK(cycle <= tmx::MAX_ANIMATION_MS);
}

void checkTileset(const tmx::Tileset& t) {
    // A sheet is cut into tiles of at most MAX_TILE_SIDE pixels a side; an image
    // collection's size is its largest picture's.
    const std::int64_t side =
        t.imageCollection ? tmx::TilesetReader::MAX_PIXELS : tmx::TilesetReader::MAX_TILE_SIDE;
    FUZZ_CHECK(t.tileWidth >= 1 && t.tileWidth <= side && t.tileHeight >= 1 &&
               t.tileHeight <= side);
    FUZZ_CHECK(t.firstGid >= 1 && t.tileCount >= 0 && t.columns >= 0);
    // Both sides are truth values: a sheet must name its image, and a collection must not.
    FUZZ_CHECK(t.image.source.empty() == t.imageCollection);
    std::int64_t shapes = 0;
    for (std::size_t i = 0; i < t.tiles.size(); ++i) {
        // Strictly ascending, so a repeated id fails as well: 3 followed by 3 stops here.
        FUZZ_CHECK(i == 0 || t.tiles[i - 1].id < t.tiles[i].id);
        checkTile(t, t.tiles[i]);
        shapes += static_cast<std::int64_t>(t.tiles[i].collision.size());
    }
    FUZZ_CHECK(shapes <= tmx::ObjectReader::MAX_OBJECTS);
}

void checkGid(const tmx::Map& map, std::uint32_t gid) {
    // Bits outside GID_MASK are dropped before the lookup. An id of 0 is an empty cell or an
    // object without a tile, and needs no tileset.
    const std::uint32_t id = gid & tmx::GID_MASK;
    if (id == 0) return;
    const tmx::Tileset* t = map.tilesetFor(id);
    FUZZ_CHECK(t != nullptr);
    // The lower bound is tested first because the subtraction is unsigned and would wrap below
    // firstGid. With firstGid 10 and 4 tiles, ids 10 to 13 pass and 14 fails.
    FUZZ_CHECK(id >= t->firstGid && id - t->firstGid < static_cast<std::uint32_t>(t->tileCount));
}

void checkLook(const tmx::Layer& layer) {
    FUZZ_CHECK(within(layer.offsetX, FAR) && within(layer.offsetY, FAR));
    FUZZ_CHECK(std::isfinite(layer.parallaxX) && std::isfinite(layer.parallaxY));
    // NaN fails here too, since both comparisons are false for it.
    FUZZ_CHECK(layer.opacity >= 0 && layer.opacity <= 1);
}

// The cells of all tile layers and the objects of all object layers.
void checkLayers(const tmx::Map& map) {
    std::int64_t cells = 0;
    std::int64_t objects = 0;
    const std::size_t size =
        static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
    for (const tmx::Layer& layer : map.layers) {
        checkLook(layer);
        // A layer leaves the storage of the other kinds empty; one that is neither tiles nor
        // objects has to leave both empty.
        if (layer.kind != tmx::Layer::Kind::Tiles) FUZZ_CHECK(layer.tiles.gids.empty());
        if (layer.kind != tmx::Layer::Kind::Objects) FUZZ_CHECK(layer.objects.objects.empty());
        if (layer.kind == tmx::Layer::Kind::Tiles) {
            FUZZ_CHECK(layer.tiles.gids.size() == size);
            cells += static_cast<std::int64_t>(size);
            for (std::uint32_t gid : layer.tiles.gids) checkGid(map, gid);
        }
        objects += static_cast<std::int64_t>(layer.objects.objects.size());
        for (const tmx::Object& o : layer.objects.objects) {
            checkGid(map, o.gid);
            checkShape(o);
        }
    }
    FUZZ_CHECK(cells <= tmx::TmxReader::MAX_TOTAL_CELLS);
    FUZZ_CHECK(objects <= tmx::ObjectReader::MAX_OBJECTS);
}

}  // namespace

void checkMapPromises(const tmx::Map& map, const std::string& path) {
    FUZZ_CHECK(map.width >= 1 && map.width <= tmx::TmxReader::MAX_SIDE);
    FUZZ_CHECK(map.height >= 1 && map.height <= tmx::TmxReader::MAX_SIDE);
    FUZZ_CHECK(map.tileWidth >= 8 && map.tileWidth <= 64);
    FUZZ_CHECK(map.tileHeight >= 8 && map.tileHeight <= 64);
    for (std::size_t i = 0; i < map.tilesets.size(); ++i) {
        FUZZ_CHECK(i == 0 || map.tilesets[i - 1].firstGid < map.tilesets[i].firstGid);
        checkTileset(map.tilesets[i]);
    }
    checkLayers(map);
    FUZZ_CHECK(!map.files.empty() && map.files[0] == path);
}

}  // namespace tavofuzz
