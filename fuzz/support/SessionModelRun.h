#pragma once
// A whole map world driven through the engine by the input. Two or three maps are
// written from plans the input draws (support/SessionMapPlan.h), a LevelSession is
// started on the first (an input whose first map the loader refuses ends there),
// wrapped in a GameEngine with instant fades, and then up to 64 operations follow:
// keys through handleKey (arrows, W/A/S/D, Space, Enter, Esc, any other), one
// message dispatched, a frame (the clock moved on by a little or a lot, then
// runFrame, or update with or without draw and show), a map file written again
// (a new plan, a wall moved, a door removed, cut short, bytes spliced in, removed)
// with its time moved on so that the watch notices, a reload, and a pass through
// one of the shown level's doors.
//
// After every operation, on the shown level: the grid holds the hero on its cell
// exactly when the hero says it is on a map, and it always does while the level
// has a free open cell; the hero stands on an open cell while the level has one;
// every character on the map stands on an open cell that holds it, and the grid
// holds nobody else; no character listens unless a talk shows (then one at
// most); the characters' step queue holds one step for each who waits for one.
// Around the operations: a walking key or a delivered step while the box shows
// changes nothing, a step moves the hero by one cell at most, a frame moves it only
// with a change of level, a good reload clears the notice and keeps the hero's cell
// when it is still open and free, a failed one says why, and a door either shows its
// target with the hero on the spawn cell (when that is open and free) or refuses
// with a reason and changes nothing.
#include <fuzzer/FuzzedDataProvider.h>

namespace tavofuzz {

// Prepares the scratch folder first (support/SessionScratch.h) if nobody has.
void runSessionModel(FuzzedDataProvider& input);

}  // namespace tavofuzz
