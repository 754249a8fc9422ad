#pragma once
// Decides when each character of a level steps, and carries its steps to the map.
// Once a frame, `think` advances every walk animation and posts a MSG_MOVE for each
// character whose time has come; `deliver` then walks them, each through
// Being::walk, so the map's own rules keep two beings out of one cell.
// Wandering is timed in game milliseconds (due times, not frames) and each
// character draws from a generator of its own, seeded from the level's seed and
// its place in the cast: with the same seed and an undisturbed map the same steps
// happen, whatever the frame rate. A route that a script starts (startRoute)
// replaces a character's own movement until it is cleared; its steps take the
// same way through the queue and Being::walk, behind the same checks (a listening
// character takes none). Nothing is allocated after construction but when a
// route is planned (RouteWalker).
// Borrows the cast, which must outlive it (the level owns both).
// [main thread only]
#include <cstdint>
#include <memory>
#include <vector>

#include "actors/Character.h"
#include "actors/Random.h"
#include "actors/RouteWalker.h"

class CharacterQueue;

namespace Map {
class Map;
}

class CharacterDirector {
  public:
    using Cast = std::vector<std::unique_ptr<Character>>;

    CharacterDirector(const Cast& cast, std::uint64_t seed);

    // Animations, then at most one step posted per character that stands still, is
    // neither listening nor hidden and has none queued. `grid` is borrowed into the messages.
    void think(std::uint32_t nowMs, Map::Map& grid, CharacterQueue& queue);
    // Walks every queued step on the map its message names; a character that
    // began listening since it asked stays where it is.
    void deliver(CharacterQueue& queue);

    // Starts `who` walking to `goal` on `grid` (borrowed for this call): false, and
    // its route Failed, when walls and edges leave no way there. Its state
    // (Character::routeState) then goes Walking, and Arrived or Failed.
    bool startRoute(Character& who, Point goal, const Map::Map& grid);
    // Forgets `who`'s route, ended or not: it goes back to its own movement from
    // where it stands (a wanderer's home stays where it was).
    void clearRoute(Character& who);

    // Totals since construction: every posted step is delivered in the same frame.
    std::uint64_t postedSteps() const { return posted; }
    std::uint64_t deliveredSteps() const { return delivered; }

  private:
    std::int32_t chooseStep(Character& who, Random& dice, std::uint32_t nowMs);
    static std::int32_t wanderStep(Character& who, Random& dice, std::uint32_t nowMs);
    void startLook(std::uint32_t nowMs, Map::Map& grid);
    void afterStep(Character& who);

    const Cast& cast;
    std::vector<Random> dice;  // one per character, same order as the cast
    std::uint64_t posted = 0;
    std::uint64_t delivered = 0;
    RouteWalker routes;
    // The look in progress: its grid (borrowed for the length of a think) and the
    // game time since the one before it (0 for the first).
    Map::Map* lookGrid = nullptr;
    std::uint32_t sinceLastLookMs = 0;
    std::uint32_t lastLookMs = 0;
    bool lookedBefore = false;
};
