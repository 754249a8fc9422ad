#pragma once
// One map cell's value, four bytes copied as a whole.
#include <cstdint>

struct Tile {
    std::uint8_t graphic;  // cell number in the tile sheet
    std::uint8_t spare;
    std::uint8_t blocked;  // directions in which an occupant may not leave
    std::uint8_t state;    // TILE_OCCUPIED
};

constexpr std::uint8_t TILE_OCCUPIED = 1;
constexpr Tile DEFAULT_TILE = {5, 0, 0, 0};
