#pragma once
// The cell a map object stands on, as Tiled draws it: a point where it is, a shape
// by its centre, a tile object by the centre of its picture (anchored bottom-left).
// Shared by everything that turns objects into places: the hero's start, the
// characters, their paths.
#include "tmx/TmxMap.h"
#include "world/Point.h"

Point objectCell(const tmx::Object& object, int tileW, int tileH);

// The cell of a pixel position in map pixels (floor division: -1 is cell -1).
Point pixelCell(double x, double y, int tileW, int tileH);
