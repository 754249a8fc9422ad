/*
 * Builds the list of doors from a map's warp objects and finds the one covering a cell. An object
 * whose target or spawn is missing or empty never enters the list, so a stored door was given
 * both.
 */
#include "level/Doors.h"

#include "level/LevelObjects.h"
#include "level/LevelWarnings.h"
#include "level/ObjectArea.h"
#include "tmx/PathJoin.h"

void Doors::read(const LevelObjects& objects, LevelWarnings& warnings) {
    doors.clear();
    const tmx::Map& map = objects.map();
    for (const tmx::Object* object : objects.doors()) {
        const tmx::Property* target = object->properties.find("map");
        const tmx::Property* spawn = object->properties.find("spawn");
        if (!target || target->value.empty() || !spawn || spawn->value.empty()) {
            warnings.add(map.path, *object,
                         "a warp needs the properties 'map' and 'spawn'; this one is left out");
            continue;
        }
        doors.push_back(Door{ObjectArea::of(*object, map.tileWidth, map.tileHeight),
                             tmx::PathJoin::ofProperty(map, *target), spawn->value});
    }
}

// Where areas overlap, the door that was read first wins. The pointer leads into the vector, so it
// must not be kept across another read.
const Door* Doors::at(std::int32_t x, std::int32_t y) const {
    for (const Door& door : doors)
        if (ObjectArea::contains(door.area, x, y)) return &door;
    return nullptr;
}
