#pragma once
// The "properties" array of a map, tileset, tile, layer or object in a JSON file:
// [{"name", "type", "value"}]. Values become the text the XML form writes (an int
// 3 becomes "3", a bool "true"), so that a map read from either form holds the
// same properties; a `file` value becomes a path resolved against the folder of
// the file it is in. A "class" property (a value made of members) is kept by name
// with an empty value, as the XML reader keeps it; its members are not read.
#include "tmx/JsonValue.h"
#include "tmx/TmxMap.h"

namespace tmx {

class JsonPropertyReader {
  public:
    // The properties of `owner`; empty when it has none. Bounded by
    // PropertyReader::MAX_PROPERTIES.
    static Properties read(const JsonValue& owner);

  private:
    static Property readOne(const JsonValue& element);
    static std::string valueText(const JsonValue& value, const std::string& type);
};

}  // namespace tmx
