#pragma once
// The doors of one map: objects of class `warp`, each an area of cells that
// leads to the object named `spawn` in the map named `map`. Read once when the
// level is built. A `warp` without `map` or `spawn` (other games' maps have
// warps of their own making) is left out with a warning: the map still plays.
// Whether the target map can be read is known when the hero steps on the door.
// [main thread only]
#include <cstdint>
#include <string>
#include <vector>

#include "world/Rect.h"

class LevelObjects;
class LevelWarnings;

struct Door {
    Rect area;
    std::string map;    // resolved: relative to the working directory, or absolute
    std::string spawn;  // an object's name in that map
};

class Doors {
  public:
    static constexpr const char* CLASS_NAME = "warp";

    // The doors among a map's objects, in file order; one warning for each left out.
    void read(const LevelObjects& objects, LevelWarnings& warnings);
    const Door* at(std::int32_t x, std::int32_t y) const;  // null where there is none
    const std::vector<Door>& all() const { return doors; }

  private:
    std::vector<Door> doors;
};
