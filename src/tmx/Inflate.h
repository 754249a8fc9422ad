#pragma once
// Inflates the compressed bytes of a layer into a buffer of exactly the size the
// layer needs. It never writes past that size, so a small payload that claims to
// unpack into gigabytes costs nothing: it is refused when the buffer is full and
// the stream still has more to give.
#include <cstdint>
#include <string>
#include <vector>

namespace tmx {

class Inflate {
  public:
    enum class Format { Zlib, Gzip };

    // Fills the `size` bytes the caller owns at `out` (a layer's cells: no second
    // buffer of the layer's size is made) with exactly `size` inflated bytes of
    // `in`; false with `why` set when the stream is broken, ends before `size`
    // bytes, holds more than that, or is followed by more bytes in `in` (a gzip
    // file of several members included: Tiled writes one).
    static bool into(Format format, const std::vector<std::uint8_t>& in, std::uint8_t* out,
                     std::size_t size, std::string& why);
};

}  // namespace tmx
