/*
 * Decodes a layer's text in two stages: base64 into a temporary byte buffer, then those bytes,
 * unpacked or copied, straight into the memory of the cell vector. A last pass puts the cells in
 * the machine's byte order where that differs. If the base64 stage fails the cells are untouched;
 * after a later failure the vector is already resized and its contents mean nothing.
 */
#include "tmx/CellBytes.h"

#include <cstring>

#include "tmx/Base64.h"
#include "tmx/Inflate.h"
#include "tmx/ZstdFrame.h"

namespace tmx {

bool CellBytes::decode(const char* text, std::size_t size, const std::string& compression,
                       std::size_t cells, std::vector<std::uint32_t>& gids, std::string& why) {
    std::vector<std::uint8_t> bytes;
    if (!Base64::decode(text, size, bytes, why)) return false;
    const std::size_t expected = cells * 4;
    gids.assign(cells, 0);
    auto* cellBytes = reinterpret_cast<std::uint8_t*>(gids.data());
    if (!compression.empty()) {
        // Any name other than "zstd" and "gzip" is taken as zlib here.
        const bool done = compression == "zstd"
                              ? ZstdFrame::into(bytes, cellBytes, expected, why)
                              : Inflate::into(compression == "gzip" ? Inflate::Format::Gzip
                                                                    : Inflate::Format::Zlib,
                                              bytes, cellBytes, expected, why);
        if (!done) return false;
    } else if (bytes.size() != expected) {
        why = "base64 data decodes to " + std::to_string(bytes.size()) + " bytes, expected " +
              std::to_string(expected) + " (" + std::to_string(cells) + " cells x 4)";
        return false;
    } else {
        std::memcpy(cellBytes, bytes.data(), expected);
    }
    // The file's order is little-endian: on a machine of the same order the bytes
    // already are the cells; elsewhere each cell is read back from its own bytes.
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    for (std::size_t c = 0; c < cells; ++c) {
        // The four bytes are all read before the cell is overwritten, so this works in place: 01
        // 00 00 80 becomes 0x80000001.
        const std::uint8_t* b = cellBytes + c * 4;
        gids[c] = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                  std::uint32_t{b[3]} << 24;
    }
#endif
    return true;
}

}  // namespace tmx
