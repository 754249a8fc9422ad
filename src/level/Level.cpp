#include "level/Level.h"

#include "level/ObjectArea.h"

Level::Level(tmx::Map source) : file(std::move(source)) {}

bool Level::findObjectCell(const std::string& name, Point& cell) const {
    for (const tmx::Layer& layer : file.layers) {
        for (const tmx::Object& object : layer.objects.objects) {
            if (object.name != name) continue;
            const Rect area = ObjectArea::of(object, file.tileWidth, file.tileHeight);
            cell = Point{area.x, area.y};
            return true;
        }
    }
    return false;
}
