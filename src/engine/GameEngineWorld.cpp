// The fixed world: one 20x14 map of ground, the tile and sprite sheets, one
// renderer and one player. Only the hero's sheet and frame size come from game.ini.
#include <fstream>
#include <new>

#include "engine/GameConfig.h"
#include "engine/GameEngine.h"
#include "gfx/GraphicEngine.h"
#include "gfx/SpriteSet.h"
#include "gfx/TileSet.h"
#include "log/Logs.h"
#include "player/Player.h"
#include "world/Map.h"

namespace {

constexpr std::int32_t WORLD_WIDTH = 20;
constexpr std::int32_t WORLD_HEIGHT = 14;
constexpr int TILE_SIZE = 16;

// An array of `wanted` null entries, or null with a count of 0 when there is no
// memory for it: the world is then built without that table.
template <typename T>
T** allocateTable(std::int32_t wanted, std::int32_t& count) {
    T** table = new (std::nothrow) T*[wanted];
    if (!table) {
        count = 0;
        return nullptr;
    }
    count = wanted;
    for (std::int32_t i = 0; i < wanted; ++i) table[i] = nullptr;
    return table;
}

}  // namespace

void GameEngine::PseudoLoadGame() {
    GameConfig config;
    std::ifstream ini("game.ini");
    readGameConfig(ini, gameLog, config);

    maps = allocateTable<Map::Map>(1, mapCount);
    if (maps) maps[0] = new Map::Map(WORLD_WIDTH, WORLD_HEIGHT, DEFAULT_TILE);  // waits for a key

    gfxSets = allocateTable<GFXSet>(2, gfxSetCount);
    TileSet* tiles = nullptr;
    SpriteSet* sprites = nullptr;
    if (gfxSets) {
        gfxSets[0] = tiles = new TileSet("tilepal.pcx", TILE_SIZE, TILE_SIZE, 0);
        gfxSets[1] = sprites =
            new SpriteSet(config.spriteSheet, config.frameWidth, config.frameHeight);
    }

    Map::Map* map = maps ? maps[0] : nullptr;
    graphicEngines = allocateTable<GraphicEngine>(1, graphicEngineCount);
    GraphicEngine* renderer = nullptr;
    if (graphicEngines) {
        graphicEngines[0] = renderer = new GraphicEngine();
        if (map) renderer->setMap(map);
        if (tiles) renderer->setTileSet(tiles);
        if (sprites) renderer->setSpriteSet(sprites);
    }

    // A player needs a map for its hero; without one there is no player at all.
    if (map) {
        players = allocateTable<Player>(1, playerCount);
        if (players) players[0] = new Player(map, renderer);
    }

    gameLog << "GameEngine::PseudoLoadGame counts = " << mapCount << ", " << gfxSetCount << ", "
            << graphicEngineCount << ", " << playerCount << std::endl;
}
