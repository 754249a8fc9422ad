/*
 * Turns the <object> children of a group into Objects with bounded numbers, and notes for each
 * which fields its element sets itself. Those notes let a later template merge tell an attribute
 * that was written from one that merely has its default. Each element is read on its own, with
 * polygon and polyline corners parsed by a separate helper. The first refused value ends the whole
 * read.
 */
#include "tmx/ObjectReader.h"

#include <cmath>
#include <string_view>

#include "tmx/Attributes.h"
#include "tmx/Numbers.h"
#include "tmx/PropertyReader.h"
#include "tmx/TemplateMerge.h"

namespace tmx {

ObjectLayer ObjectReader::read(const XmlFile& file, pugi::xml_node group, std::int64_t before,
                               const std::string& holder, std::vector<std::uint32_t>* sets) {
    ObjectLayer layer;
    // Counting on from `before` lets a caller spread one limit over several groups.
    std::int64_t count = before;
    for (pugi::xml_node element : group.children("object")) {
        if (++count > MAX_OBJECTS) {
            file.fail(element, holder + " more than " + std::to_string(MAX_OBJECTS) +
                                   " objects, the most tavo reads");
        }
        std::uint32_t own = 0;
        layer.objects.push_back(readOne(file, element, own));
        // One entry per object, in the same order, so callers can index both lists together. A
        // caller with no use for them passes null.
        if (sets) sets->push_back(own);
    }
    return layer;
}

Object ObjectReader::readOne(const XmlFile& file, pugi::xml_node element, std::uint32_t& sets) {
    const Attributes a(file, element);
    sets = 0;
    // A bit records that the attribute is present, not that it differs from the default: width="0"
    // still sets WIDTH. `class` and `type` share a bit because either one supplies the object's
    // type.
    const struct {
        const char* attribute;
        std::uint32_t bit;
    } fields[] = {{"name", TemplateMerge::NAME},       {"class", TemplateMerge::TYPE},
                  {"type", TemplateMerge::TYPE},       {"width", TemplateMerge::WIDTH},
                  {"height", TemplateMerge::HEIGHT},   {"gid", TemplateMerge::GID},
                  {"visible", TemplateMerge::VISIBLE}, {"rotation", TemplateMerge::ROTATION}};
    for (const auto& f : fields)
        if (a.has(f.attribute)) sets |= f.bit;
    // The four shapes share one bit.
    for (const char* shape : {"point", "ellipse", "polygon", "polyline"})
        if (element.child(shape)) sets |= TemplateMerge::SHAPE;
    Object o;
    o.id = static_cast<std::int32_t>(a.integer("id", 0, 0, INT32_MAX));
    o.name = a.text("name");
    // When both attributes are present, `class` wins.
    o.type = a.has("class") ? a.text("class") : a.text("type");
    o.x = a.real("x", 0, MAX_COORDINATE);
    o.y = a.real("y", 0, MAX_COORDINATE);
    o.width = a.real("width", 0, MAX_COORDINATE);
    o.height = a.real("height", 0, MAX_COORDINATE);
    o.gid = static_cast<std::uint32_t>(a.integer("gid", 0, 0, UINT32_MAX));
    o.visible = a.flag("visible", true);
    o.rotation = a.real("rotation", 0, MAX_COORDINATE);
    o.isPoint = !element.child("point").empty();
    o.isEllipse = !element.child("ellipse").empty();
    // Both shapes store their corners in the same list; isPolygon is what tells a closed outline
    // from an open line.
    if (pugi::xml_node shape = element.child("polyline")) o.points = readPoints(file, shape);
    if (pugi::xml_node shape = element.child("polygon")) {
        o.points = readPoints(file, shape);
        o.isPolygon = true;
    }
    o.properties = PropertyReader::read(file, element);
    return o;
}

// Splits the attribute at spaces into x,y pairs: "0,0 16,0 16,8" gives three points. A missing or
// empty attribute gives an empty list, not an error.
std::vector<Object::Vertex> ObjectReader::readPoints(const XmlFile& file, pugi::xml_node shape) {
    std::vector<Object::Vertex> points;
    const auto what = [shape] { return std::string("<") + shape.name() + "> "; };
    const std::string_view text = shape.attribute("points").value();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view pair = text.substr(start, end - start);
        // Steps over the space; after the last pair this lies past the end, which stops the loop.
        start = end + 1;
        // Doubled, leading or trailing spaces produce empty pieces.
        if (pair.empty()) continue;
        if (static_cast<std::int64_t>(points.size()) == MAX_POINTS)
            file.fail(shape, what() + "has more than " + std::to_string(MAX_POINTS) + " points");
        const std::size_t comma = pair.find(',');
        Object::Vertex v{0, 0};
        // Only the first comma splits the pair, so "1,2,3" is refused because "2,3" is not a
        // number.
        if (comma == std::string_view::npos || !Numbers::parseReal(pair.substr(0, comma), v.x) ||
            !Numbers::parseReal(pair.substr(comma + 1), v.y)) {
            file.fail(shape, what() + "point \"" + std::string(pair) +
                                 "\" is not a pair of numbers like 4,-2.5");
        }
        const double far = static_cast<double>(MAX_COORDINATE);
        // parseReal lets any finite number through, so the distance needs its own limit.
        if (std::fabs(v.x) > far || std::fabs(v.y) > far) {
            file.fail(shape, what() + "point \"" + std::string(pair) + "\" lies more than " +
                                 std::to_string(MAX_COORDINATE) + " pixels from its object");
        }
        points.push_back(v);
    }
    return points;
}

}  // namespace tmx
