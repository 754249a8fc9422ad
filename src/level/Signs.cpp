#include "level/Signs.h"

#include "level/LevelObjects.h"
#include "level/ObjectArea.h"

void Signs::read(const LevelObjects& objects) {
    signs.clear();
    const tmx::Map& map = objects.map();
    for (const tmx::Object* object : objects.signs()) {
        const std::string text = object->properties.text("text");
        if (text.empty()) continue;  // a sign with nothing to say stays silent
        signs.push_back(Sign{ObjectArea::of(*object, map.tileWidth, map.tileHeight), text});
    }
}

const Sign* Signs::at(std::int32_t x, std::int32_t y) const {
    for (const Sign& sign : signs)
        if (ObjectArea::contains(sign.area, x, y)) return &sign;
    return nullptr;
}
