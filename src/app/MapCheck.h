#pragma once
// `tavo --check FILE`: reads the map, everything it names and every map its doors
// lead to, without a window or a display, as the game would build them (the
// palette fallback from colorpal.pcx and the hero's sheet from game.ini in the
// working directory, where they are). Prints "FILE: ok" on standard output, or
// the first fault as "FILE:LINE: what" on standard error; warnings go before,
// on standard error, as "FILE: warning: what". Opens no log file.
#include "app/CommandLine.h"

// 0 when the world is good, 2 at the first fault, 1 when the library did not start.
int checkMap(const LaunchOptions& options);
