/*
 * Turns the map's trigger objects into a list of cell areas with their script function names,
 * replacing whatever an earlier read left.
 */
#include "level/Triggers.h"

#include "level/LevelObjects.h"
#include "level/LevelWarnings.h"

void Triggers::read(const LevelObjects& objects, LevelWarnings& warnings) {
    list.clear();
    const tmx::Map& map = objects.map();
    for (const tmx::Object* object : objects.triggers()) {
        std::string onStep = object->properties.text("on_step");
        if (onStep.empty()) {
            warnings.add(map.path, *object,
                         "a trigger needs the property 'on_step'; this one is left out");
            continue;
        }
        // `onStep` is a local string and can be moved; the object is const, so its name is copied.
        list.push_back(Trigger{ObjectArea::of(*object, map.tileWidth, map.tileHeight), object->name,
                               std::move(onStep)});
    }
}
