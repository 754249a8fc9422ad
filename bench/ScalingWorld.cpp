/*
 * Construction does all the work: it hands the renderer the map and both picture sets, then
 * creates and places the occupants.
 */
#include "ScalingWorld.h"

#include "LibraryFloor.h"
#include "world/Being.h"

namespace tavobench {

ScalingWorld::ScalingWorld(OccupantKind kind, int count, const char* heroSheet, int frameW,
                           int frameH)
    : map(WORLD_COLUMNS, WORLD_ROWS, DEFAULT_TILE),
      tiles("tilepal.pcx", CELL_SIZE, CELL_SIZE, 0),
      sprites(heroSheet, frameW, frameH) {
    graphicEngine.setMap(&map);
    graphicEngine.setTileSet(&tiles);
    graphicEngine.setSpriteSet(&sprites);
    for (int i = 0; i < count; ++i) {
        if (kind == OccupantKind::Beings) {
            occupants.push_back(std::make_unique<Being>());
        } else {
            occupants.push_back(std::make_unique<Thing>(0, 0));
        }
        // Cells run row by row: with 20 columns, cell 45 is column 5, row 2.
        const int cell = occupantCell(i, count);
        // The vector keeps ownership; its growth moves only the owning pointers, so this address
        // stays valid.
        map.placeThing(occupants.back().get(), cell % WORLD_COLUMNS, cell / WORLD_COLUMNS);
    }
}

}  // namespace tavobench
