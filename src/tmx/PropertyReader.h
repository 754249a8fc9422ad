#pragma once
// The <properties> of a map, tileset, tile, layer or object. Values are kept as the
// file writes them, after a check that an int, float, bool or object value is one;
// a `file` value becomes a path resolved against the folder of the file it is in.
// Types this reader does not know are kept as written (Tiled may add some).
#include <pugixml.hpp>

#include "tmx/TmxMap.h"
#include "tmx/XmlFile.h"

namespace tmx {

class PropertyReader {
  public:
    // The most properties one element may carry. tavo reads about a dozen names;
    // a property costs some hundred bytes however short its element, and the
    // bound keeps one element from holding millions of them.
    static constexpr std::int64_t MAX_PROPERTIES = 1024;

    // The properties under `owner`'s <properties> child; empty when it has none.
    static Properties read(const XmlFile& file, pugi::xml_node owner);

  private:
    static Property readOne(const XmlFile& file, pugi::xml_node element);
    static void check(const XmlFile& file, pugi::xml_node element, const Property& p);
};

}  // namespace tmx
