#pragma once
// What a map's signs say: objects of class `sign` with a `text` (or an `on_talk`,
// the map script's function that speaks for it), each over an area of cells. The
// hero reads one by facing a cell of it and pressing the action key. A `sign`
// with neither is left out with a warning.
// [main thread only]
#include <cstdint>
#include <string>
#include <vector>

#include "world/Rect.h"

class LevelObjects;
class LevelWarnings;

struct Sign {
    Rect area;
    std::string text;
    std::string name;    // the object's
    std::string onTalk;  // the script function a talk calls instead; empty: none
};

class Signs {
  public:
    static constexpr const char* CLASS_NAME = "sign";

    // The signs among a map's objects; one warning for each left out.
    void read(const LevelObjects& objects, LevelWarnings& warnings);
    const Sign* at(std::int32_t x, std::int32_t y) const;  // null where there is none

  private:
    std::vector<Sign> signs;
};
