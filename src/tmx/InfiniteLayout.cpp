/*
 * Lays scattered chunks on one finite grid. The chunks are measured and the limits checked first,
 * while the map is still unchanged; then the origin and size are set, which both later steps read:
 * filling the tile layers and shifting objects and image layers. A failure in that last step comes
 * after the map has been altered, so a map for which this returned false must not be used.
 */
#include "tmx/InfiniteLayout.h"

#include <algorithm>
#include <cmath>

#include "tmx/ObjectReader.h"
#include "tmx/TmxReader.h"

namespace tmx {

namespace {

std::string sizeText(std::int64_t w, std::int64_t h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

// Exactly the limit is still allowed, on either side of zero.
bool far(double v) { return std::fabs(v) > static_cast<double>(ObjectReader::MAX_COORDINATE); }

}  // namespace

bool InfiniteLayout::lay(Map& map, const std::vector<std::vector<Chunk>>& chunks,
                         std::string& why) {
    if (chunks.size() != map.layers.size()) {
        why = "the chunks do not match the map's layers";
        return false;
    }
    // With no chunks at all this box stands, so the map keeps its size, gets origin (0, 0) and
    // still goes through the size limits.
    std::int64_t box[4] = {0, 0, map.width, map.height};  // left, top, right, bottom
    if (!measure(map, chunks, box, why)) return false;
    map.originX = static_cast<std::int32_t>(box[0]);
    map.originY = static_cast<std::int32_t>(box[1]);
    map.width = static_cast<std::int32_t>(box[2] - box[0]);
    map.height = static_cast<std::int32_t>(box[3] - box[1]);
    for (std::size_t i = 0; i < map.layers.size(); ++i)
        if (map.layers[i].kind == Layer::Kind::Tiles) fill(map.layers[i], chunks[i], map);
    return shift(map, why);
}

bool InfiniteLayout::measure(const Map& map, const std::vector<std::vector<Chunk>>& chunks,
                             std::int64_t box[4], std::string& why) {
    bool any = false;
    for (const std::vector<Chunk>& layer : chunks) {
        for (const Chunk& c : layer) {
            if (c.width < 1 || c.height < 1 ||
                c.gids.size() != static_cast<std::size_t>(c.width) * c.height) {
                why = "a chunk at (" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                      ") does not hold its " + sizeText(c.width, c.height) + " cells";
                return false;
            }
            // Widened to 64 bits before adding, because a chunk near the end of the 32-bit range
            // would overflow. The right and bottom edges are exclusive.
            const std::int64_t edges[4] = {c.x, c.y, std::int64_t{c.x} + c.width,
                                           std::int64_t{c.y} + c.height};
            // The first chunk replaces the starting box, which need not touch any chunk; later
            // ones only widen it. Chunks of 16 x 16 at (-16, 0) and (16, 16) give left -16, top 0,
            // right 32, bottom 32: a grid of 48 x 32.
            for (int k = 0; k < 4; ++k)
                box[k] = !any ? edges[k]
                              : (k < 2 ? std::min(box[k], edges[k]) : std::max(box[k], edges[k]));
            any = true;
        }
    }
    const std::int64_t w = box[2] - box[0];
    const std::int64_t h = box[3] - box[1];
    const std::string where = "the chunks of this infinite map span " + sizeText(w, h) +
                              " cells from cell (" + std::to_string(box[0]) + ", " +
                              std::to_string(box[1]) + ")";
    if (w > TmxReader::MAX_SIDE || h > TmxReader::MAX_SIDE) {
        why = where + ", more than " + std::to_string(TmxReader::MAX_SIDE) +
              " on a side; keep the painted cells closer together";
        return false;
    }
    // Tile layers without chunks count too, since each one gets a full grid.
    const auto tileLayers = std::count_if(map.layers.begin(), map.layers.end(), [](const Layer& l) {
        return l.kind == Layer::Kind::Tiles;
    });
    if (tileLayers * w * h > TmxReader::MAX_TOTAL_CELLS) {
        why = where + "; its " + std::to_string(tileLayers) + " tile layers would hold " +
              std::to_string(tileLayers * w * h) + " cells, more than the " +
              std::to_string(TmxReader::MAX_TOTAL_CELLS) + " this engine plays";
        return false;
    }
    return true;
}

void InfiniteLayout::fill(Layer& layer, const std::vector<Chunk>& chunks, const Map& map) {
    const std::size_t w = static_cast<std::size_t>(map.width);
    layer.tiles.gids.assign(w * static_cast<std::size_t>(map.height), 0);
    for (const Chunk& c : chunks) {
        // Never negative, as the origin is the smallest chunk corner: with origin -16, a chunk at
        // x = 16 starts in column 32.
        const std::size_t left = static_cast<std::size_t>(std::int64_t{c.x} - map.originX);
        const std::size_t top = static_cast<std::size_t>(std::int64_t{c.y} - map.originY);
        const std::size_t cw = static_cast<std::size_t>(c.width);
        // Whole rows are copied, so a later chunk's empty cells also replace what lies under them.
        // In a grid 48 wide, a chunk at column 32, row 16 starts at index 16 x 48 + 32 = 800.
        for (std::size_t row = 0; row < static_cast<std::size_t>(c.height); ++row)
            std::copy_n(
                c.gids.begin() + static_cast<std::ptrdiff_t>(row * cw), cw,
                layer.tiles.gids.begin() + static_cast<std::ptrdiff_t>((top + row) * w + left));
    }
}

bool InfiniteLayout::shift(Map& map, std::string& why) {
    // An origin of -16 with tiles 32 wide gives -512, and subtracting it moves an object from x =
    // 0 to x = 512.
    const double dx = static_cast<double>(map.originX) * map.tileWidth;
    const double dy = static_cast<double>(map.originY) * map.tileHeight;
    if (dx == 0 && dy == 0) return true;
    for (Layer& layer : map.layers) {
        // Only image layers move by their offset. Cells and objects have their own positions
        // changed, so shifting their layer's offset as well would move them twice.
        if (layer.kind == Layer::Kind::Image) {
            layer.offsetX -= dx;
            layer.offsetY -= dy;
            if (far(layer.offsetX) || far(layer.offsetY)) {
                why = "image layer '" + layer.name + "' lies more than " +
                      std::to_string(ObjectReader::MAX_COORDINATE) +
                      " pixels from the top-left corner of the map's chunks";
                return false;
            }
        }
        for (Object& o : layer.objects.objects) {
            o.x -= dx;
            o.y -= dy;
            if (far(o.x) || far(o.y)) {
                why = "object " + std::to_string(o.id) + " in layer '" + layer.name +
                      "' lies more than " + std::to_string(ObjectReader::MAX_COORDINATE) +
                      " pixels from the top-left corner of the map's chunks";
                return false;
            }
        }
    }
    return true;
}

}  // namespace tmx
