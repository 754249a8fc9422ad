#pragma once
// What every measurement here stands on: the library without a display, the
// game's own palette and pictures, and a 640x480 memory bitmap as `screen`, so
// that a frame can be timed without a window and the numbers do not depend on
// an X server. [main thread only]
#include <allegro.h>

#include <string>

class GameEngine;

namespace tavobench {

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;

// The folder holding the game's pictures and game.ini: $TAVO_RUN_DIR, else the
// one the build was configured with.
std::string runDirectory();

// Brings the library up once with SYSTEM_NONE in 8-bit colour, sets the palette
// of colorpal.pcx, points `screen` at a memory bitmap and enters the run folder,
// where the engine looks for its files. Exits with a message when the pictures
// are not there: nothing could be measured without them.
void startHeadless();

// The engine exactly as the game builds it (PseudoLoadGame from the run folder),
// with the timers left uninstalled: the library has none without a system
// driver, and the measurements set the counters themselves. Built on first use.
GameEngine& realEngine();

}  // namespace tavobench
