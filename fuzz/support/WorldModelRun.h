#pragma once
// Drives a Map with a few plain Things and one hero Being through place, move,
// remove, walk and draw operations chosen by the fuzz input, beside a plain model
// of the grid (one occupant index per cell) and of the hero's walk animation, and
// checks after each operation that the map's records, every thing's position and
// flags, and the hero's animation state agree with the model. The hero is never
// removed, so it must never leave the map; a step's animation must end after at
// most five draws spaced more than 125 ticks apart.
#include <fuzzer/FuzzedDataProvider.h>

namespace tavofuzz {

void runWorldModel(FuzzedDataProvider& input);

}  // namespace tavofuzz
