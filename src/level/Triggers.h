#pragma once
// Where the map script hears the hero's steps: objects of class `trigger`, each
// over an area of cells (ObjectArea: a rectangle every cell it overlaps, a point
// its one cell), with `on_step` naming the script function a step onto any of
// its cells calls. A trigger without `on_step` is left out with a warning.
// Triggers neither wall nor draw anything of their own.
// [main thread only]
#include <cstdint>
#include <string>
#include <vector>

#include "level/ObjectArea.h"
#include "world/Rect.h"

class LevelObjects;
class LevelWarnings;

struct Trigger {
    Rect area;
    std::string name;    // the object's
    std::string onStep;  // the script function a step calls; never empty
};

class Triggers {
  public:
    static constexpr const char* CLASS_NAME = "trigger";

    // The triggers among a map's objects, in file order; one warning for each
    // left out.
    void read(const LevelObjects& objects, LevelWarnings& warnings);

    // Calls `visit(const Trigger&)` for every trigger whose area holds the cell,
    // in file order. Allocates nothing: fit for every step.
    template <class Visit>
    void forEachAt(std::int32_t x, std::int32_t y, Visit&& visit) const {
        for (const Trigger& trigger : list)
            if (ObjectArea::contains(trigger.area, x, y)) visit(trigger);
    }
    const std::vector<Trigger>& all() const { return list; }

  private:
    std::vector<Trigger> list;
};
