#pragma once
// Everything a saved game holds, as plain data: what the session hands to a save
// and takes back from one. The save module turns it into a file and back
// (SaveFormat, SaveFile); checking it against the world's maps is the session's
// part, since that needs the levels. Not kept: a call waiting, a talk box, a step
// half done (a save is taken between steps).
#include <cstdint>
#include <string>
#include <vector>

#include "script/StoryState.h"
#include "world/Point.h"

// A character as it stands in a visited map, listed in the level's own order.
struct SavedCharacter {
    std::string name;
    Point cell = {0, 0};
    std::int32_t facing = 0;  // a direction code (world/Direction.h)
    bool hidden = false;
};

// A cell set_tile changed: the gid now on `layer` at (x, y), flip bits kept.
struct SavedTile {
    std::string layer;
    Point cell = {0, 0};
    std::uint32_t gid = 0;
};

// One map visited in the run.
struct SavedMap {
    std::string path;  // as the session keeps it: relative to the working folder, or absolute
    std::vector<SavedCharacter> characters;
    std::vector<SavedTile> changedTiles;
};

struct SaveGame {
    static constexpr int CURRENT_FORMAT = 1;

    int format = CURRENT_FORMAT;
    std::string firstMap;  // the world's first map, relative to the save file's folder
    std::string written;   // when: ISO 8601 in UTC, "2024-05-01T17:03:09Z"
    std::string heroMap;   // the map the hero is on, as the session keeps it
    Point heroCell = {0, 0};
    std::int32_t heroFacing = 0;  // a direction code
    StoryState story;             // filled through its own setters, so its limits hold
    std::vector<SavedMap> maps;
};

bool operator==(const SavedCharacter& a, const SavedCharacter& b);
bool operator==(const SavedTile& a, const SavedTile& b);
bool operator==(const SavedMap& a, const SavedMap& b);
bool operator==(const SaveGame& a, const SaveGame& b);
inline bool operator!=(const SaveGame& a, const SaveGame& b) { return !(a == b); }
