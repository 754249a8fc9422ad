#pragma once
// Direction codes: one bit each. A request carries exactly one; a tile's blocked
// byte holds a set of them.
#include <cstdint>

#include "world/Point.h"

enum Direction : std::int32_t {
    DIR_UP = 1,
    DIR_DOWN = 2,
    DIR_RIGHT = 4,
    DIR_LEFT = 8,
};

// The unit step of one of the four codes; VEC_ZERO for anything else.
constexpr Point directionVector(std::int32_t direction) {
    if (direction == DIR_UP) return VEC_UP;
    if (direction == DIR_DOWN) return VEC_DOWN;
    if (direction == DIR_RIGHT) return VEC_RIGHT;
    if (direction == DIR_LEFT) return VEC_LEFT;
    return VEC_ZERO;
}

// The code of the way back; 0 for anything that is not one of the four.
constexpr std::int32_t oppositeDirection(std::int32_t direction) {
    if (direction == DIR_UP) return DIR_DOWN;
    if (direction == DIR_DOWN) return DIR_UP;
    if (direction == DIR_RIGHT) return DIR_LEFT;
    if (direction == DIR_LEFT) return DIR_RIGHT;
    return 0;
}
