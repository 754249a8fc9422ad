#pragma once
// Walks characters along routes to goal cells (see Route): plans a shortest way
// when a route starts, hands out its steps one at a time, and plans again from
// where the walker stands when a being bars the next step, a wall has appeared
// across it, or the walker is no longer where the route left it.
//
// A way that only beings bar is not a failure: the walker goes as far as it can
// and waits, looking for a way round them every REPLAN_MS, and gives up once it
// has waited GIVE_UP_MS in total without getting closer. Only a goal that walls
// and edges cut off fails at once. Waiting is counted in the director's frames,
// so a walker that is not looked at (listening) does not use up its patience.
//
// Plans may allocate (the finder's arrays for a new grid size, a longer list of
// steps); handing out steps of a planned route does not.
// Owns its finder; borrows the characters and grids it is given for each call.
// [main thread only]
#include <cstdint>
#include <vector>

#include "actors/Route.h"
#include "path/PathFinder.h"

class Character;

namespace Map {
class Map;
}

class RouteWalker {
  public:
    static constexpr std::uint32_t GIVE_UP_MS = 3000;
    static constexpr std::uint32_t REPLAN_MS = 500;

    // Starts a route for `who` to `goal` and plans it at once: false, and the
    // route Failed, when walls and edges leave no way there (or `who` is not on
    // the map); already Arrived when it stands on the goal.
    bool start(Character& who, Point goal, const Map::Map& grid);
    // The direction of `who`'s next route step, or 0 when it takes none now.
    // `elapsedMs` is the game time since the previous look at any character.
    // The caller asks only while `who` stands still with no step queued.
    std::int32_t nextStep(Character& who, const Map::Map& grid, std::uint32_t elapsedMs);
    // A route step of `who` was walked (it stands on its new cell).
    void walked(Character& who);

  private:
    bool plan(Route& route, Point at, const Map::Map& grid);
    std::int32_t waitOrGoRound(Route& route, Point at, const Map::Map& grid,
                               std::uint32_t elapsedMs);

    PathFinder finder;
    std::vector<std::int32_t> detour;  // a re-plan, swapped into the route when found
};
