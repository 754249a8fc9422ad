#include "level/Signs.h"

#include "level/ObjectArea.h"

void Signs::read(const tmx::Map& map) {
    signs.clear();
    for (const tmx::Layer& layer : map.layers) {
        for (const tmx::Object& object : layer.objects.objects) {
            if (object.type != "sign") continue;
            const std::string text = object.properties.text("text");
            if (text.empty()) continue;  // a sign with nothing to say stays silent
            signs.push_back(Sign{ObjectArea::of(object, map.tileWidth, map.tileHeight), text});
        }
    }
}

const Sign* Signs::at(std::int32_t x, std::int32_t y) const {
    for (const Sign& sign : signs)
        if (ObjectArea::contains(sign.area, x, y)) return &sign;
    return nullptr;
}
