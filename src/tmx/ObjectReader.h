#pragma once
// The objects of an <objectgroup>: rectangles, points, ellipses, polylines,
// polygons and tile objects, positions in pixels as the file gives them.
// A tile object's gid keeps its flip bits; the map checks it against its tilesets.
#include <pugixml.hpp>

#include "tmx/TmxMap.h"
#include "tmx/XmlFile.h"

namespace tmx {

class ObjectReader {
  public:
    static ObjectLayer read(const XmlFile& file, pugi::xml_node group);

  private:
    static Object readOne(const XmlFile& file, pugi::xml_node element);
    // "x,y x,y ..." of a <polyline> or <polygon>, relative to the object.
    static std::vector<Object::Vertex> readPoints(const XmlFile& file, pugi::xml_node shape);
};

}  // namespace tmx
