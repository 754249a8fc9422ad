#pragma once
// A tile layer's base64 payload, plain or compressed with zlib, gzip or zstd, turned
// into its cells: the same in a TMX <data> and in a JSON layer's "data" string. The
// payload must hold exactly `cells` little-endian 32-bit GIDs, flip bits kept.
// [any thread; no state]
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tmx {

class CellBytes {
  public:
    // True with `gids` holding `cells` GIDs; false with `why` saying what is wrong.
    // `compression` is "", "zlib", "gzip" or "zstd" (the caller refuses others).
    static bool decode(const char* text, std::size_t size, const std::string& compression,
                       std::size_t cells, std::vector<std::uint32_t>& gids, std::string& why);
};

}  // namespace tmx
