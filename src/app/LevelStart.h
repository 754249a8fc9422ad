#pragma once
// Start-up of a map world, as the built-in world starts: the window and its
// status lines, game.ini, then the map with a status line for each file it was
// read from, one key to start, and the frame loop until Esc.
#include "app/CommandLine.h"

// The exit status: 0 after Esc, 2 when the map cannot be read (one line on
// standard error and in the error log names the file, the line and the fault).
int playLevel(const LaunchOptions& options);
