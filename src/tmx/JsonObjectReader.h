#pragma once
// The objects of an "objectgroup" in a JSON file (an object layer, or the
// collision shapes of a tile): rectangles, points, ellipses, polylines, polygons
// and tile objects, as ObjectReader reads them from XML and within its bounds.
// Text objects are read as rectangles; their text is not kept.
#include "tmx/JsonValue.h"
#include "tmx/TmxMap.h"

namespace tmx {

class JsonObjectReader {
  public:
    // The objects of `group`; `before` is how many the map's earlier layers hold.
    static ObjectLayer read(const JsonValue& group, std::int64_t before);

  private:
    static Object readOne(const JsonValue& element);
    static void readShape(const JsonValue& element, Object& o);
    static std::vector<Object::Vertex> readPoints(const JsonValue& list);
};

}  // namespace tmx
