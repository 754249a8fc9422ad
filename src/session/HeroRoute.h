#pragma once
// The hero's walk to a cell a script asked for: a shortest way found when it
// starts, walked a step at a time through the session's own walking (so walls,
// people and doors count as for a key), found again when someone stands in the
// way, and given up when there is no way or the hero stayed blocked for
// GIVE_UP_MS. [main thread only]
#include <cstdint>
#include <functional>
#include <vector>

#include "path/PathFinder.h"
#include "world/Point.h"

class Being;
class Level;

class HeroRoute {
  public:
    static constexpr std::uint32_t GIVE_UP_MS = 3000;
    enum class Progress { Walking, Arrived, Failed };
    // Takes a step the way a walking key does: 0 when the hero set off.
    using Step = std::function<int(std::int32_t direction)>;

    // Plans from where the hero stands on `level`; false when there is no way.
    bool start(Level& level, Being& hero, Point goal, std::uint32_t nowMs);
    // Once a frame: the next step when the hero stands, a new plan when blocked.
    // `level` is the level shown: another than the one the walk began on ends it.
    Progress update(Level& level, Being& hero, const Step& step, std::uint32_t nowMs);
    void stop() { walking = false; }
    bool isWalking() const { return walking; }

  private:
    bool plan(Level& level, Point from);

    PathFinder finder;
    std::vector<std::int32_t> directions;  // the rest of the way, in order
    std::size_t next = 0;
    const Level* on = nullptr;
    Point goal = VEC_ZERO;
    std::uint32_t blockedSince = 0;
    bool blocked = false;
    bool walking = false;
};
