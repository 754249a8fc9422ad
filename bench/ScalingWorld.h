#pragma once
// A world like the game's (a 20x14 map of ground, the tile sheet, one renderer)
// with a chosen number of occupants, all plain things or all standing beings,
// spread over the map the way LibraryFloor spreads its sprites. It shows how the
// render passes grow with what stands on the map. [main thread only]
#include <memory>
#include <vector>

#include "gfx/GraphicEngine.h"
#include "gfx/SpriteSet.h"
#include "gfx/TileSet.h"
#include "world/Map.h"
#include "world/Thing.h"

namespace tavobench {

enum class OccupantKind { Things, Beings };

class ScalingWorld {
  public:
    // `heroSheet` with frames of frameW x frameH is the beings' sprite set.
    ScalingWorld(OccupantKind kind, int count, const char* heroSheet, int frameW, int frameH);

    GraphicEngine& renderer() { return graphicEngine; }
    BITMAP* tileSheet() const { return tiles.getBitmap(); }
    BITMAP* spriteSheet() const { return sprites.getBitmap(); }

  private:
    Map::Map map;
    TileSet tiles;
    SpriteSet sprites;
    GraphicEngine graphicEngine;
    std::vector<std::unique_ptr<Thing>> occupants;
};

}  // namespace tavobench
