#pragma once
// One tile layer of a level as it stands now: its name, the GID of each cell
// (flip bits kept, row-major, width x height) as the file had them or as
// Level::setTile changed them, and where its drawables are when it is drawn.
// Every tile layer is kept, hidden ones too: their tiles make walls.
// [main thread only]
#include <cstdint>
#include <string>
#include <vector>

struct LayerTiles {
    std::string name;
    std::vector<std::uint32_t> gids;
    // The layer's drawable per cell, in Level::underLayers or overLayers; null for
    // a hidden layer. Borrowed from the level, which owns both.
    std::uint32_t* drawables = nullptr;
};
