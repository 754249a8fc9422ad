#pragma once
// An infinite map keeps each tile layer as chunks scattered over an unbounded
// grid. The rest of the engine plays finite maps, so the chunks of every tile
// layer are laid on one finite grid that just holds all of them (their bounding
// box, the same for all layers), whose cell (0, 0) is the editor's cell
// (Map::originX, Map::originY); every object and every image layer's offset is
// moved by the same amount, so that they stay over the same cells.
// Format-agnostic: the XML and the JSON reader read the chunks (each bounded,
// its cells checked against the tilesets) and lay them out here.
#include <cstdint>
#include <string>
#include <vector>

#include "tmx/TmxMap.h"

namespace tmx {

// One chunk as the file gives it: where it lies in cells and what it holds.
struct Chunk {
    std::int32_t x = 0;  // the editor's cell of its top-left corner; may be negative
    std::int32_t y = 0;
    std::int32_t width = 0;  // cells; gids holds width x height, row-major
    std::int32_t height = 0;
    std::vector<std::uint32_t> gids;
};

class InfiniteLayout {
  public:
    // `chunks[i]` holds the chunks of map.layers[i] (empty for a layer of another
    // kind, or a tile layer with none; later chunks are laid over earlier ones).
    // Sets map.width/height to the bounding box of all chunks (kept as they are
    // when there are none), originX/originY to its top-left cell, fills every tile
    // layer's gids, and moves objects and image-layer offsets by -origin x tile
    // size. False with `why` set (no file or line: the caller adds them) when the
    // box is wider or taller than TmxReader::MAX_SIDE, when the tile layers would
    // hold more than TmxReader::MAX_TOTAL_CELLS together, or when a moved object
    // would lie beyond ObjectReader::MAX_COORDINATE. Nothing is allocated before
    // the sizes are checked.
    static bool lay(Map& map, const std::vector<std::vector<Chunk>>& chunks, std::string& why);

  private:
    static bool measure(const Map& map, const std::vector<std::vector<Chunk>>& chunks,
                        std::int64_t box[4], std::string& why);
    static void fill(Layer& layer, const std::vector<Chunk>& chunks, const Map& map);
    static bool shift(Map& map, std::string& why);
};

}  // namespace tmx
