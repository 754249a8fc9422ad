#pragma once
// The objects of an <objectgroup>: rectangles, points, ellipses, polylines,
// polygons and tile objects, positions in pixels as the file gives them.
// A tile object's gid keeps its flip bits; the map checks it against its tilesets.
// An object made from a template is read as written: the caller merges the
// template in (TemplateMerge), told which fields the object sets itself.
#include <pugixml.hpp>

#include "tmx/TmxMap.h"
#include "tmx/XmlFile.h"

namespace tmx {

class ObjectReader {
  public:
    // The farthest an object's x, y, width, height or polyline point may reach
    // from 0, in pixels. Far beyond any map (4096 cells of 64 pixels are 262144),
    // and small enough that a position plus a size or a point, over the smallest
    // tile (8 pixels), is a cell number well inside 32 bits (at most 2.5e8).
    static constexpr std::int64_t MAX_COORDINATE = 1000000000;
    // The most objects a map may hold in all its layers together, and points one
    // polyline or polygon may have. An object takes some 170 bytes however short
    // its element: the bounds keep them a few megabytes whatever the file holds.
    static constexpr std::int64_t MAX_OBJECTS = 65536;
    static constexpr std::int64_t MAX_POINTS = 4096;

    // The objects of `group`; `before` is how many were read before it under the
    // same bound (the map's earlier layers, a tileset's earlier tiles), and
    // `holder` says whose bound it is ("the map holds"). `sets`, when given, gets
    // for each object the TemplateMerge bits of the fields it sets itself.
    static ObjectLayer read(const XmlFile& file, pugi::xml_node group, std::int64_t before,
                            const std::string& holder, std::vector<std::uint32_t>* sets = nullptr);
    // One <object> (of a layer, or of a template file).
    static Object readOne(const XmlFile& file, pugi::xml_node element, std::uint32_t& sets);

  private:
    // "x,y x,y ..." of a <polyline> or <polygon>, relative to the object.
    static std::vector<Object::Vertex> readPoints(const XmlFile& file, pugi::xml_node shape);
};

}  // namespace tmx
