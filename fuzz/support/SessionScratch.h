#pragma once
// What the session fuzz target needs once per process: the headless library, a
// scratch folder (in memory where there is /dev/shm) made and entered, so that
// inputs and corpora must be named by absolute paths, and removed at exit; its
// `rooms` folder; the tileset picture and the hero sheet the maps name, drawn
// here and saved in a palette of our own; and the engine's timers stubbed out,
// since the library has no timer without a display. Every call after the first
// does nothing.
#include <allegro.h>

#include <string>

namespace tavofuzz {

void prepareSessionScratch();

const std::string& sessionScratchFolder();  // absolute
const RGB* sessionPalette();                // 256 entries

}  // namespace tavofuzz
