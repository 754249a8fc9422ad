#include "level/ObjectCell.h"

#include <cmath>

Point pixelCell(double x, double y, int tileW, int tileH) {
    return Point{static_cast<std::int32_t>(std::floor(x / tileW)),
                 static_cast<std::int32_t>(std::floor(y / tileH))};
}

Point objectCell(const tmx::Object& object, int tileW, int tileH) {
    double x = object.x;
    double y = object.y;
    if (object.gid != 0) {
        x += object.width / 2;
        y -= object.height / 2;
    } else if (!object.isPoint) {
        x += object.width / 2;
        y += object.height / 2;
    }
    return pixelCell(x, y, tileW, tileH);
}
