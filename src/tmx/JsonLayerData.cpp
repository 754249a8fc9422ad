#include "tmx/JsonLayerData.h"

#include <cstring>

#include "tmx/Base64.h"
#include "tmx/Inflate.h"
#include "tmx/ZstdFrame.h"

namespace tmx {

namespace {

std::string cellsText(std::size_t cells) { return std::to_string(cells) + " cells"; }

}  // namespace

std::vector<std::uint32_t> JsonLayerData::read(const JsonValue& data, const std::string& encoding,
                                               const std::string& compression, std::size_t cells) {
    if (encoding == "csv") {
        if (!data.raw().is_array())
            data.fail("must be an array of GIDs (the layer's encoding is csv), not " +
                      data.shown());
        if (!compression.empty())
            data.fail("compression \"" + compression + "\" needs base64 encoding");
        return readArray(data, cells);
    }
    if (encoding != "base64")
        data.fail("encoding \"" + encoding + "\" is not supported; use csv or base64");
    if (!data.raw().is_string())
        data.fail("must be a base64 string (the layer's encoding is base64), not " + data.shown());
    return readBase64(data, compression, cells);
}

std::vector<std::uint32_t> JsonLayerData::readArray(const JsonValue& data, std::size_t cells) {
    const nlohmann::json& list = data.raw();
    if (list.size() != cells)
        data.fail("holds " + cellsText(list.size()) + ", expected " + cellsText(cells));
    std::vector<std::uint32_t> gids(cells);
    std::int64_t gid = 0;
    for (std::size_t i = 0; i < cells; ++i) {
        if (!JsonValue::wholeIn(list[i], 0, UINT32_MAX, gid))
            data.element(i).fail(data.element(i).shown() + " is not a GID (0 to 4294967295)");
        gids[i] = static_cast<std::uint32_t>(gid);
    }
    return gids;
}

std::vector<std::uint32_t> JsonLayerData::readBase64(const JsonValue& data,
                                                     const std::string& compression,
                                                     std::size_t cells) {
    if (!compression.empty() && compression != "zlib" && compression != "gzip" &&
        compression != "zstd")
        data.fail("compression \"" + compression +
                  "\" is not supported; use zlib, gzip, zstd or none");
    const std::string& text = data.raw().get_ref<const std::string&>();
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!Base64::decode(text.data(), text.size(), bytes, why)) data.fail(why);
    const std::size_t expected = cells * 4;
    std::vector<std::uint32_t> gids(cells);
    auto* cellBytes = reinterpret_cast<std::uint8_t*>(gids.data());
    if (!compression.empty()) {
        const bool done = compression == "zstd"
                              ? ZstdFrame::into(bytes, cellBytes, expected, why)
                              : Inflate::into(compression == "gzip" ? Inflate::Format::Gzip
                                                                    : Inflate::Format::Zlib,
                                              bytes, cellBytes, expected, why);
        if (!done) data.fail(why);
    } else if (bytes.size() != expected) {
        data.fail("base64 data decodes to " + std::to_string(bytes.size()) + " bytes, expected " +
                  std::to_string(expected) + " (" + cellsText(cells) + " x 4)");
    } else {
        std::memcpy(cellBytes, bytes.data(), expected);
    }
    // The file's order is little-endian; elsewhere each cell is read back from its bytes.
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    for (std::size_t c = 0; c < cells; ++c) {
        const std::uint8_t* b = cellBytes + c * 4;
        gids[c] = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                  std::uint32_t{b[3]} << 24;
    }
#endif
    return gids;
}

}  // namespace tmx
