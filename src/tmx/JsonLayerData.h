#pragma once
// The "data" of a tile layer (or of one chunk of it) in a JSON file: an array of
// GIDs, or a base64 string of little-endian 32-bit GIDs, plain or compressed as
// the layer's "compression" says (zlib, gzip or zstd). The cell count is the caller's, checked
// against its bounds before it gets here; the data must hold exactly that many cells. Flip bits are
// kept.
#include <cstdint>
#include <string>
#include <vector>

#include "tmx/JsonValue.h"

namespace tmx {

class JsonLayerData {
  public:
    // `encoding` and `compression` are the layer's ("csv" when it names none).
    static std::vector<std::uint32_t> read(const JsonValue& data, const std::string& encoding,
                                           const std::string& compression, std::size_t cells);

  private:
    static std::vector<std::uint32_t> readArray(const JsonValue& data, std::size_t cells);
    static std::vector<std::uint32_t> readBase64(const JsonValue& data,
                                                 const std::string& compression, std::size_t cells);
};

}  // namespace tmx
