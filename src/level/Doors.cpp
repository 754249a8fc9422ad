#include "level/Doors.h"

#include "level/LevelObjects.h"
#include "level/ObjectArea.h"
#include "tmx/PathJoin.h"

namespace {

std::string describe(const tmx::Object& object) {
    return "warp object " + std::to_string(object.id) +
           (object.name.empty() ? "" : " '" + object.name + "'");
}

}  // namespace

bool Doors::read(const LevelObjects& objects, std::string& error) {
    doors.clear();
    const tmx::Map& map = objects.map();
    for (const tmx::Object* object : objects.doors()) {
        const tmx::Property* target = object->properties.find("map");
        const tmx::Property* spawn = object->properties.find("spawn");
        if (!target || target->value.empty() || !spawn || spawn->value.empty()) {
            error = describe(*object) + " needs the properties 'map' and 'spawn'";
            return false;
        }
        doors.push_back(Door{ObjectArea::of(*object, map.tileWidth, map.tileHeight),
                             tmx::PathJoin::ofProperty(map, *target), spawn->value});
    }
    return true;
}

const Door* Doors::at(std::int32_t x, std::int32_t y) const {
    for (const Door& door : doors)
        if (ObjectArea::contains(door.area, x, y)) return &door;
    return nullptr;
}
