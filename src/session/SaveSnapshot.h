#pragma once
// A map world as a save keeps it, and a save laid back on one: the hero's map,
// cell and facing, the story, and for every level visited its people (cell,
// facing, hidden) and the cells its script changed. Taking one reads the session;
// laying one checks everything against the world as it is now (the maps may have
// been edited since) before it changes anything, and names the first fault.
// [main thread only]
#include <string>

#include "save/SaveGame.h"

class LevelSession;

class SaveSnapshot {
  public:
    // The session as it stands. `firstMap`: the world's first map, kept relative
    // to the folder of `saveFile`.
    static SaveGame take(LevelSession& session, const std::string& firstMap,
                         const std::string& saveFile);
    // Lays `game` on `session` (one just started, not begun): every map read (or
    // found kept), its changed cells, its people, the story, the hero on its cell.
    // False with `why` when a map is gone or unreadable, a layer, cell or person is
    // not there, or a cell is closed; the session is then to be thrown away.
    static bool restore(LevelSession& session, const SaveGame& game, std::string& why);
};
