#pragma once
// What a map says about one character, checked and in the world's units: cells,
// direction codes, milliseconds. Filled by CharacterReader; the level builder
// turns it into a Character. Plain data, no library.
#include <cstdint>
#include <string>
#include <vector>

#include "world/Direction.h"
#include "world/Point.h"

enum class Movement { Stand, Wander, Patrol };

struct CharacterSetup {
    static constexpr std::uint32_t DEFAULT_PACE_MS = 1500;
    static constexpr std::int32_t DEFAULT_RADIUS = 3;

    std::string name;
    Point cell = VEC_ZERO;   // where the object stands; may be closed or outside
    std::string sprite;      // a resolved path; empty: the tile's picture, else the hero's sheet
    std::uint32_t tile = 0;  // a tile object's GID, flip bits kept; 0: not a tile object
    std::int32_t frameWidth = 0;   // 0: the hero's
    std::int32_t frameHeight = 0;  // 0: the hero's
    Movement move = Movement::Stand;
    std::uint32_t paceMs = DEFAULT_PACE_MS;  // wander: between two steps
    std::int32_t radius = DEFAULT_RADIUS;    // wander: cells from home on either axis
    std::vector<Point> path;                 // patrol: the cells to walk to, in order
    std::int32_t facing = DIR_DOWN;
    std::string text;  // what it says; empty: nothing
    // The map script's function a talk calls instead of showing `text`; empty: none.
    std::string onTalk;
};
