/*
 * Turns the "objects" array of a group into Object values, in file order. The number of objects is
 * checked before room is reserved; then readOne takes one element at a time, notes which members
 * it has, reads its fields within the coordinate bound and leaves flags and points to readShape.
 * No state is kept between calls: the caller passes in the count so far and gets the field bits
 * back beside the objects.
 */
#include "tmx/JsonObjectReader.h"

#include "tmx/JsonPropertyReader.h"
#include "tmx/ObjectReader.h"
#include "tmx/TemplateMerge.h"

namespace tmx {

ObjectLayer JsonObjectReader::read(const JsonValue& group, std::int64_t before,
                                   const std::string& holder, std::vector<std::uint32_t>* sets) {
    ObjectLayer layer;
    if (!group.has("objects")) return layer;
    const JsonValue list = group.array("objects");
    // What the bound leaves for this group. With two places left and five objects here, the fault
    // points at element 2, the first one over the bound.
    const std::int64_t room = ObjectReader::MAX_OBJECTS - before;
    if (static_cast<std::int64_t>(list.size()) > room) {
        list.element(static_cast<std::size_t>(room < 0 ? 0 : room))
            .fail(holder + " more than " + std::to_string(ObjectReader::MAX_OBJECTS) +
                  " objects, the most tavo reads");
    }
    layer.objects.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::uint32_t own = 0;
        layer.objects.push_back(readOne(list.element(i), own));
        // Appended in step with the objects, so the bits of object i are the i-th entry this call
        // adds; entries already in the vector stay in front.
        if (sets) sets->push_back(own);
    }
    return layer;
}

// Presence counts, not the value: a written "width" of 0 or "visible" of true still sets its bit.
// "class" and "type" share one bit, and so do the four shape members.
std::uint32_t JsonObjectReader::fieldsSet(const JsonValue& element) {
    const struct {
        const char* member;
        std::uint32_t bit;
    } fields[] = {{"name", TemplateMerge::NAME},       {"class", TemplateMerge::TYPE},
                  {"type", TemplateMerge::TYPE},       {"width", TemplateMerge::WIDTH},
                  {"height", TemplateMerge::HEIGHT},   {"gid", TemplateMerge::GID},
                  {"visible", TemplateMerge::VISIBLE}, {"rotation", TemplateMerge::ROTATION},
                  {"point", TemplateMerge::SHAPE},     {"ellipse", TemplateMerge::SHAPE},
                  {"polygon", TemplateMerge::SHAPE},   {"polyline", TemplateMerge::SHAPE}};
    std::uint32_t sets = 0;
    for (const auto& f : fields)
        if (element.has(f.member)) sets |= f.bit;
    return sets;
}

Object JsonObjectReader::readOne(const JsonValue& element, std::uint32_t& sets) {
    element.requireObject("an object");
    sets = fieldsSet(element);
    const std::int64_t far = ObjectReader::MAX_COORDINATE;
    Object o;
    o.id = static_cast<std::int32_t>(element.integer("id", 0, 0, INT32_MAX));
    o.name = element.text("name");
    // Tiled 1.9 writes an object's class as "class", earlier versions as "type".
    o.type = element.has("class") ? element.text("class") : element.text("type");
    o.x = element.real("x", 0, far);
    o.y = element.real("y", 0, far);
    o.width = element.real("width", 0, far);
    o.height = element.real("height", 0, far);
    o.rotation = element.real("rotation", 0, far);
    o.gid = static_cast<std::uint32_t>(element.integer("gid", 0, 0, UINT32_MAX));
    o.visible = element.flag("visible", true);
    readShape(element, o);
    o.properties = JsonPropertyReader::read(element);
    return o;
}

// The flags are read independently of the points. When both lists are present the polygon's points
// replace the polyline's, because it is read second.
void JsonObjectReader::readShape(const JsonValue& element, Object& o) {
    o.isPoint = element.flag("point", false);
    o.isEllipse = element.flag("ellipse", false);
    if (element.has("polyline")) o.points = readPoints(element.array("polyline"));
    if (element.has("polygon")) {
        o.points = readPoints(element.array("polygon"));
        o.isPolygon = true;
    }
}

std::vector<Object::Vertex> JsonObjectReader::readPoints(const JsonValue& list) {
    // Checked before the reserve, so an oversized list is refused before memory is set aside for
    // it.
    if (static_cast<std::int64_t>(list.size()) > ObjectReader::MAX_POINTS)
        list.fail("has more than " + std::to_string(ObjectReader::MAX_POINTS) + " points");
    std::vector<Object::Vertex> points;
    points.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonValue point = list.element(i);
        point.requireObject("a point");
        const std::int64_t far = ObjectReader::MAX_COORDINATE;
        points.push_back(Object::Vertex{point.real("x", 0, far), point.real("y", 0, far)});
    }
    return points;
}

}  // namespace tmx
