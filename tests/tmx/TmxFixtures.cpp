/*
 * Builds the texts and byte strings the TMX reader tests feed in, and serves them from memory. A
 * layer payload starts as gidBytes, may pass through one of the compressors, then goes through
 * base64 and layerLine, and mapXml wraps the finished lines. MemoryFiles hands the result to a
 * reader, and readOrFail or refusalOf runs it. Compression failures are reported through EXPECT,
 * so they fail the running test instead of throwing.
 */
#include "TmxFixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

namespace tmxtest {

const char* const MAP_ATTRIBUTES =
    "orientation=\"orthogonal\" infinite=\"0\" width=\"3\" height=\"2\" tilewidth=\"16\" "
    "tileheight=\"16\"";
const std::string TILESET_LINE =
    "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"8\" "
    "columns=\"4\"><image source=\"t.png\" width=\"64\" height=\"32\"/></tileset>\n";

std::string gidBytes(const std::vector<std::uint32_t>& gids) {
    std::string out;
    for (std::uint32_t g : gids)
        for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(g >> shift & 0xFF);
    return out;
}

// Packs three bytes into 24 bits and cuts them into four 6-bit indexes. With n bytes left, n + 1
// characters carry data and the rest are '='. The single byte 0x01 gives group 0x010000, indexes 0
// and 16, hence "AQ==".
std::string base64(const std::string& bytes) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = 0;
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        for (std::size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? alphabet[group >> (18 - 6 * k) & 63] : '=';
    }
    return out;
}

namespace {

// windowBits also picks the wrapper: MAX_WBITS gives a zlib stream, and 16 more gives a gzip one.
std::string deflateWith(const std::string& bytes, int windowBits) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY),
              Z_OK);
    // One deflate call with Z_FINISH must take the whole input, so the buffer has to hold the
    // worst case.
    std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

std::string zlibCompress(const std::string& bytes) { return deflateWith(bytes, MAX_WBITS); }
std::string gzipCompress(const std::string& bytes) { return deflateWith(bytes, 16 + MAX_WBITS); }

std::string zstdCompress(const std::string& bytes) {
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    const std::size_t size = ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3);
    EXPECT_FALSE(ZSTD_isError(size));
    // On failure size is an error code, a huge number that must not reach resize.
    out.resize(ZSTD_isError(size) ? 0 : size);
    return out;
}

std::string mapXml(const std::string& body, const std::string& attributes) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map " + attributes + ">\n" + body +
           "</map>\n";
}

std::string layerLine(const std::string& name, const std::string& dataAttributes,
                      const std::string& data) {
    return "<layer name=\"" + name + "\" width=\"3\" height=\"2\"><data " + dataAttributes + ">" +
           data + "</data></layer>\n";
}

std::string csvLayerLine(const std::string& name, const std::string& csv) {
    return layerLine(name, "encoding=\"csv\"", csv);
}

tmx::TmxReader MemoryFiles::reader() const { return tmx::TmxReader(loader()); }

tmx::TmxReader::FileLoader MemoryFiles::loader() const {
    // The lambda owns its copy, so files added later are not seen by it and it may outlive this
    // object.
    const std::map<std::string, std::string> copy = files;
    return [copy](const std::string& path, std::string& contents) {
        const auto it = copy.find(path);
        if (it == copy.end()) return false;
        contents = it->second;
        return true;
    };
}

tmx::Map readOrFail(const MemoryFiles& files, const std::string& path) {
    tmx::Map map;
    tmx::ReadError error;
    // EXPECT lets the function go on and return a map even after a refusal; ASSERT cannot be used
    // in a function that returns a value.
    EXPECT_TRUE(files.reader().read(path, map, error)) << error.message();
    return map;
}

std::string refusalOf(const MemoryFiles& files, const std::string& path) {
    tmx::Map map;
    tmx::ReadError error;
    if (files.reader().read(path, map, error)) return "read";
    return error.message();
}

}  // namespace tmxtest
