#pragma once
// The hero's way through doors: which level and cell a door leads to, and when
// the hero has arrived on a door. A door counts once its step has ended, for the
// step that ended on it: a reload or a change of level in between changes
// nothing about a step still under way, and arriving by a door on another door
// does not go on through it.
// Borrows the cache it reads the target levels from.
// [main thread only]
#include <string>

#include "level/Doors.h"
#include "world/Point.h"

class Being;
class Level;
class LevelCache;

class DoorTravel {
  public:
    explicit DoorTravel(LevelCache& levels) : cache(levels) {}

    // Where `door` of the shown level (at `shownPath`) leads: the target level,
    // kept or read now (read again when its files changed since), and the cell of
    // its spawn object. False with `why` when it cannot be opened. `notice` gets
    // why a kept target could not be read again (it is then kept as it was).
    bool open(const Door& door, const std::string& shownPath, Level& shown, Level*& target,
              Point& spawn, std::string& why, std::string& notice);

    // The hero took a step: its end may be a door.
    void stepTaken() { stepping = true; }
    // The step was undone (the hero was put elsewhere): its end is no arrival.
    void stepCancelled() { stepping = false; }
    // Once a frame, and before the hero's next step: the door the hero has just
    // finished stepping onto, once; null while it walks, stands, or stands
    // elsewhere than a door.
    const Door* arrival(Level& shown, Being& hero);

  private:
    Level* visit(const std::string& path, const std::string& shownPath, Level& shown,
                 std::string& why, std::string& notice);

    LevelCache& cache;
    bool stepping = false;
};
