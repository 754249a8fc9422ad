#pragma once
// Drives two levels built through the real LevelBuilder from maps the input makes
// up (sizes, blocked cells, side walls, many characters that stand, wander and
// patrol, start cells that are closed, taken or off the map), a hero stepping at
// random, random advances of the clock through think and deliver, characters that
// start and stop listening, and warps of the hero from one level to the other's
// nearest free open cell. After every operation, on both levels: the grid and
// every being agree on who stands where, nobody shares a cell, stands on a closed
// cell or off the map, and the queue holds exactly one step for each character
// whose flag says one waits; after deliver it is empty and every posted step has
// been delivered.
#include <fuzzer/FuzzedDataProvider.h>

namespace tavofuzz {

void runCharacterModel(FuzzedDataProvider& input);

}  // namespace tavofuzz
