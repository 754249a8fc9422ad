#pragma once
// Start-up of a map world, as the built-in world starts: the window and its
// status lines, game.ini, then the map with a status line for each file it was
// read from, one key to start, and the frame loop until Esc.
#include "app/CommandLine.h"

class StopWatcher;

// 0 after Esc or a stop request, 2 when the map cannot be read (one line on
// standard error and in the error log names the file, the line and the fault).
// `stops` is borrowed: it watches the window while the library is up.
int playLevel(const LaunchOptions& options, StopWatcher& stops);
