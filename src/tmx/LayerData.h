#pragma once
// The <data> of a tile layer: CSV (whitespace anywhere), base64 of little-endian
// 32-bit GIDs plain or compressed with zlib or gzip, or one <tile gid> per cell.
// The cell count is the caller's, checked against its bounds before it gets here;
// the data must hold exactly that many cells. Flip bits are kept.
#include <cstdint>
#include <pugixml.hpp>
#include <vector>

#include "tmx/XmlFile.h"

namespace tmx {

class LayerData {
  public:
    // `cells` is width x height of the layer; `layer` names it in errors.
    static std::vector<std::uint32_t> read(const XmlFile& file, pugi::xml_node data,
                                           std::size_t cells, const std::string& layer);

  private:
    static std::vector<std::uint32_t> readCsv(const XmlFile& file, pugi::xml_node data,
                                              std::size_t cells, const std::string& layer);
    static std::vector<std::uint32_t> readBase64(const XmlFile& file, pugi::xml_node data,
                                                 std::size_t cells, const std::string& layer);
    static std::vector<std::uint32_t> readTileElements(const XmlFile& file, pugi::xml_node data,
                                                       std::size_t cells, const std::string& layer);
};

}  // namespace tmx
