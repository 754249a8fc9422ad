/*
 * Turns one data value into a vector of GIDs, by way of readArray or readBase64 as the encoding
 * says. The public read() settles the JSON type first, and both helpers rely on that.
 */
#include "tmx/JsonLayerData.h"

#include "tmx/CellBytes.h"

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
    // Compared before anything is allocated; with the sizes equal, the loop can index list[i] for
    // each i below cells.
    if (list.size() != cells)
        data.fail("holds " + cellsText(list.size()) + ", expected " + cellsText(cells));
    std::vector<std::uint32_t> gids(cells);
    std::int64_t gid = 0;
    for (std::size_t i = 0; i < cells; ++i) {
        // The raw element is tested directly, and a JsonValue is built only for a refused cell.
        // gid has 64 bits, so 4294967296 is seen as too large instead of wrapping to 0.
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
    // get_ref throws on a value that is not a string, which read() has already ruled out.
    const std::string& text = data.raw().get_ref<const std::string&>();
    std::vector<std::uint32_t> gids;
    std::string why;
    // decode gives its reason in why, and the refusal is placed on the data value as a whole.
    if (!CellBytes::decode(text.data(), text.size(), compression, cells, gids, why)) data.fail(why);
    return gids;
}

}  // namespace tmx
