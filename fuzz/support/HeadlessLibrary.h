#pragma once
// The graphics library without a display, for the fuzz targets: SYSTEM_NONE, 8-bit
// colour and a 640x480 memory bitmap as `screen`, so that status lines and draws
// land in memory. Set up once per process; every call after the first does nothing.
#include <allegro.h>

namespace tavofuzz {

void useHeadlessLibrary();

// The memory bitmap that stands in for `screen`.
BITMAP* memoryScreen();

}  // namespace tavofuzz
