#pragma once
// Reads a map and every map its doors lead to, through the whole world, each map
// once, building each level as the game would (LevelLoader: the reader and the
// builder), and stops at the first fault. A door must lead to a map that can be
// read and that has the object it arrives at, as it must to open in the game.
// Maps are read in the order the doors are found (breadth first from the first
// map), and the doors are checked once every map is read.
// Owns the levels it read until it is destroyed. [main thread only]
#include <string>
#include <vector>

#include "session/LevelCache.h"

class WorldCheck {
  public:
    explicit WorldCheck(LevelLoader loader);

    // True when every map could be built and every door opens; false with `fault`
    // saying what is wrong, in the file and line where there is one.
    bool run(const std::string& path, tmx::ReadError& fault);

    // The maps read, in the order read, each as doors name it (tidied).
    const std::vector<std::string>& mapsRead() const { return order; }
    // What the levels read warn of (objects left out, Level::warnings), as
    // "FILE: warning: what", map by map in the order read.
    const std::vector<std::string>& warnings() const { return warningLines; }

  private:
    struct Arrival {
        std::string from;  // the map the door is in
        Door door;
    };

    // Reads the map at `path` and keeps its level under `key`.
    bool readMap(const std::string& path, const std::string& key, tmx::ReadError& fault);
    void queueDoors(const Level& level);
    bool checkArrival(const Arrival& arrival, tmx::ReadError& fault) const;
    void noteWarnings(const Level& level);
    static std::string describe(const Door& door);

    LevelCache levels;
    std::vector<std::string> order;
    std::vector<Arrival> arrivals;  // every door of every map read, in the order found
    std::vector<std::string> warningLines;
};
