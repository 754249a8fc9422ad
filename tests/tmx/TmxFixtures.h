#pragma once
// Small map and tileset texts for the reader's tests, the layer payloads Tiled
// would write (made here with zlib), and files served from memory.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tmx/TmxReader.h"

namespace tmxtest {

// Little-endian 32-bit GIDs, as a layer's base64 data holds them before encoding.
std::string gidBytes(const std::vector<std::uint32_t>& gids);
std::string base64(const std::string& bytes);
std::string zlibCompress(const std::string& bytes);
std::string gzipCompress(const std::string& bytes);
std::string zstdCompress(const std::string& bytes);

// The attributes of a 3x2 map of 16x16 tiles.
extern const char* const MAP_ATTRIBUTES;
// An embedded tileset of 8 tiles (4 columns, gids 1 to 8), on one line.
extern const std::string TILESET_LINE;  // used at run time only, never by other globals

// "<?xml ...?>" on line 1, "<map ATTRIBUTES>" on line 2, then `body` from line 3.
std::string mapXml(const std::string& body, const std::string& attributes = MAP_ATTRIBUTES);
// A tile layer on one line holding `data` as the contents of <data ATTRIBUTES>.
std::string layerLine(const std::string& name, const std::string& dataAttributes,
                      const std::string& data);
std::string csvLayerLine(const std::string& name, const std::string& csv);

// Files kept in memory, served through the reader's FileLoader.
class MemoryFiles {
  public:
    void add(const std::string& path, const std::string& text) { files[path] = text; }
    tmx::TmxReader reader() const;
    tmx::TmxReader::FileLoader loader() const;  // serves a copy of the files

  private:
    std::map<std::string, std::string> files;
};

// Reads `path` from `files`; the test fails with the reader's message if it refuses.
tmx::Map readOrFail(const MemoryFiles& files, const std::string& path);
// The reader's message for `path`, or "read" when it did not refuse.
std::string refusalOf(const MemoryFiles& files, const std::string& path);

}  // namespace tmxtest
