#pragma once
// The doors of one map: objects of class `warp`, each an area of cells that
// leads to the object named `spawn` in the map named `map`. Read once when the
// level is built; a door with no `map` or no `spawn` is refused with the map.
// [main thread only]
#include <cstdint>
#include <string>
#include <vector>

#include "world/Rect.h"

class LevelObjects;

struct Door {
    Rect area;
    std::string map;    // resolved: relative to the working directory, or absolute
    std::string spawn;  // an object's name in that map
};

class Doors {
  public:
    static constexpr const char* CLASS_NAME = "warp";

    // The doors among a map's objects, in file order; false with `error` naming
    // the object when a door lacks what it needs.
    bool read(const LevelObjects& objects, std::string& error);
    const Door* at(std::int32_t x, std::int32_t y) const;  // null where there is none
    const std::vector<Door>& all() const { return doors; }

  private:
    std::vector<Door> doors;
};
