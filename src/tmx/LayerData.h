#pragma once
// The <data> of a tile layer: CSV (whitespace anywhere), base64 of little-endian
// 32-bit GIDs plain or compressed with zlib, gzip or zstd, or one <tile gid> per
// cell. An infinite map's <data> holds <chunk>s, each read the same way.
// The cell count is the caller's, checked against its bounds before it gets here;
// the data must hold exactly that many cells. Flip bits are kept.
#include <cstdint>
#include <pugixml.hpp>
#include <vector>

#include "tmx/XmlFile.h"

namespace tmx {

class LayerData {
  public:
    // The cells held in `payload` (the <data> itself, or one of its <chunk>s),
    // encoded as `data` says. `cells` is width x height of the layer or chunk;
    // `layer` names it in errors, which are reported at `payload`.
    static std::vector<std::uint32_t> read(const XmlFile& file, pugi::xml_node data,
                                           pugi::xml_node payload, std::size_t cells,
                                           const std::string& layer);

  private:
    static std::vector<std::uint32_t> readCsv(const XmlFile& file, pugi::xml_node data,
                                              std::size_t cells, const std::string& layer);
    static std::vector<std::uint32_t> readBase64(const XmlFile& file, pugi::xml_node data,
                                                 const std::string& compression, std::size_t cells,
                                                 const std::string& layer);
    static std::vector<std::uint32_t> readTileElements(const XmlFile& file, pugi::xml_node data,
                                                       std::size_t cells, const std::string& layer);
};

}  // namespace tmx
