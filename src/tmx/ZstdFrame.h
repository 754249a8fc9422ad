#pragma once
// Unpacks the zstd-compressed bytes of a layer (Tiled's "Base64 (Zstandard
// compressed)") straight into the layer's cells, as Inflate does for zlib: it
// never writes past the size the layer needs, and no buffer of a size the
// stream chooses is made, so a small payload that claims gigabytes costs nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace tmx {

class ZstdFrame {
  public:
    // Fills the `size` bytes at `out` with exactly `size` bytes unpacked from the
    // one zstd frame `in` holds; false with `why` set when the frame is broken,
    // unpacks to fewer or more bytes, or is followed by more bytes (a second frame
    // included: Tiled writes one).
    static bool into(const std::vector<std::uint8_t>& in, std::uint8_t* out, std::size_t size,
                     std::string& why);
};

}  // namespace tmx
