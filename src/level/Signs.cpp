/*
 * Reads sign objects into a list of cell areas with their texts, and answers which sign covers a
 * cell.
 */
#include "level/Signs.h"

#include "level/LevelObjects.h"
#include "level/LevelWarnings.h"
#include "level/ObjectArea.h"

void Signs::read(const LevelObjects& objects, LevelWarnings& warnings) {
    // A second read replaces the first, and pointers handed out by `at` are then stale.
    signs.clear();
    const tmx::Map& map = objects.map();
    for (const tmx::Object* object : objects.signs()) {
        const std::string text = object->properties.text("text");
        const std::string onTalk = object->properties.text("on_talk");
        if (text.empty() && onTalk.empty()) {
            warnings.add(map.path, *object,
                         "a sign needs the property 'text'; this one is left out");
            continue;
        }
        signs.push_back(Sign{ObjectArea::of(*object, map.tileWidth, map.tileHeight), text,
                             object->name, onTalk});
    }
}

const Sign* Signs::at(std::int32_t x, std::int32_t y) const {
    // Where areas overlap, the sign that comes first in the object order wins.
    for (const Sign& sign : signs)
        if (ObjectArea::contains(sign.area, x, y)) return &sign;
    return nullptr;
}
