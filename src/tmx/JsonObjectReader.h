#pragma once
// The objects of an "objectgroup" in a JSON file (an object layer, or the
// collision shapes of a tile): rectangles, points, ellipses, polylines, polygons
// and tile objects, as ObjectReader reads them from XML and within its bounds.
// Text objects are read as rectangles; their text is not kept. An object made
// from a template is read as written: the caller merges the template in.
#include "tmx/JsonValue.h"
#include "tmx/TmxMap.h"

namespace tmx {

class JsonObjectReader {
  public:
    // The objects of `group`; `before` is how many were read before it under the
    // same bound, and `holder` says whose bound it is ("the map holds"). `sets`,
    // when given, gets for each object the TemplateMerge bits of the fields it
    // sets itself. The draw order is the caller's to read.
    static ObjectLayer read(const JsonValue& group, std::int64_t before, const std::string& holder,
                            std::vector<std::uint32_t>* sets = nullptr);
    // One object (of a layer, or of a template file).
    static Object readOne(const JsonValue& element, std::uint32_t& sets);

  private:
    static std::uint32_t fieldsSet(const JsonValue& element);
    static void readShape(const JsonValue& element, Object& o);
    static std::vector<Object::Vertex> readPoints(const JsonValue& list);
};

}  // namespace tmx
