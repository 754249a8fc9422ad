#pragma once
// A character's walk to one goal cell, as a script asks for it: the planned
// steps, how far along them it is, and how long it has stood blocked without
// getting any closer. Plain record-keeping; RouteWalker plans and decides.
// The steps' vector keeps its room between routes, so walking a route that is
// already planned allocates nothing. Owned by its character.
// [main thread only]
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/Point.h"

// None: no route (the character's own movement). Walking: on its way. Arrived and
// Failed stay until the route is cleared; meanwhile the character stands.
enum class RouteState { None, Walking, Arrived, Failed };

class Route {
  public:
    RouteState state() const { return now; }
    Point goal() const { return goalCell; }

    // A new route to `goal`, not yet planned.
    void begin(Point goal);
    // Follows the steps just planned into steps(), from `at`.
    void follow(Point at);
    std::vector<std::int32_t>& steps() { return planned; }
    // The cell the walker stands on when it keeps to the plan.
    Point expectedCell() const { return at; }
    bool isDone() const { return next == planned.size(); }
    std::int32_t nextDirection() const { return isDone() ? 0 : planned[next]; }
    // The next step was walked and the walker now stands on `cell`.
    void stepped(Point cell);

    // Blocked time counts while it waits for a being to leave; it starts again
    // from zero each time the walker gets closer to the goal than ever before.
    bool isBlocked() const { return blocked; }
    void setBlocked(bool on) { blocked = on; }
    void addBlockedMs(std::uint32_t ms) { blockedMs += ms; }
    std::uint32_t blockedTotalMs() const { return blockedMs; }
    std::uint32_t sinceReplanMs() const { return sinceReplan; }
    void setSinceReplanMs(std::uint32_t ms) { sinceReplan = ms; }

    void arrive() { now = RouteState::Arrived; }
    void fail() { now = RouteState::Failed; }
    void clear() { now = RouteState::None; }

  private:
    RouteState now = RouteState::None;
    Point goalCell = VEC_ZERO;
    std::vector<std::int32_t> planned;  // direction codes
    std::size_t next = 0;               // index of the next step in planned
    Point at = VEC_ZERO;
    std::size_t fewestLeft = 0;  // the fewest steps it has had left so far
    bool blocked = false;
    std::uint32_t blockedMs = 0;
    std::uint32_t sinceReplan = 0;
};
