#pragma once
// Decides when each character of a level steps, and carries its steps to the map.
// Once a frame, `think` advances every walk animation and posts a MSG_MOVE for each
// character whose time has come; `deliver` then walks them, each through
// Being::walk, so the map's own rules keep two beings out of one cell.
// Wandering is timed in game milliseconds (due times, not frames) and each
// character draws from a generator of its own, seeded from the level's seed and
// its place in the cast: with the same seed and an undisturbed map the same steps
// happen, whatever the frame rate. Nothing is allocated after construction.
// Borrows the cast, which must outlive it (the level owns both).
// [main thread only]
#include <cstdint>
#include <memory>
#include <vector>

#include "actors/Character.h"
#include "actors/Random.h"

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

    // Totals since construction: every posted step is delivered in the same frame.
    std::uint64_t postedSteps() const { return posted; }
    std::uint64_t deliveredSteps() const { return delivered; }

  private:
    std::int32_t chooseStep(Character& who, Random& dice, std::uint32_t nowMs);
    static std::int32_t wanderStep(Character& who, Random& dice, std::uint32_t nowMs);

    const Cast& cast;
    std::vector<Random> dice;  // one per character, same order as the cast
    std::uint64_t posted = 0;
    std::uint64_t delivered = 0;
};
