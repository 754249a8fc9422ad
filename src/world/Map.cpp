/*
 * Holds a grid of tiles and, beside it, an array of pointers to the things standing on them, both
 * reached by the same index. Placing and moving a thing update the pointer and the tile's state
 * bit together, and the thing's own position with them. Exits are judged by the tile being left,
 * not the one entered.
 */
#include "world/Map.h"

#include <allegro.h>

#include <limits>
#include <new>
#include <ostream>

#include "app/KeyWait.h"
#include "app/StatusLine.h"
#include "log/Logs.h"
#include "world/Direction.h"
#include "world/Thing.h"

namespace Map {

Map::Map() : width(0), height(0), tiles(nullptr), occupants(nullptr) {}

// Because this delegates to Map(), the destructor runs even if allocateCells throws, so tiles is
// freed when the second allocation fails. A size of zero or less leaves an empty grid, where
// isOutside holds for any cell.
Map::Map(std::int32_t w, std::int32_t h) : Map() {
    if (w <= 0 || h <= 0) return;
    width = w;
    height = h;
    allocateCells();
    const std::int32_t cells = width * height;
    for (std::int32_t i = 0; i < cells; ++i) {
        // The first field counts up and wraps after 255, so cell 257 gets 1.
        tiles[i] = Tile{static_cast<std::uint8_t>(i & 0xFF), 0, 0, 0};
    }
}

Map::Map(std::int32_t w, std::int32_t h, Tile fill) : Map() {
    if (w <= 0 || h <= 0) return;
    width = w;
    height = h;
    allocateCells();
    const std::int32_t cells = width * height;
    for (std::int32_t i = 0; i < cells; ++i) tiles[i] = fill;
    printStatusLine("Map::Map(int,int,Tile) called", makecol(255, 255, 0));
    // Start-up pauses here so the status lines can be read before the game runs.
    waitForKeyOrStop();
}

// Frees the arrays but not the things, which the map only points to.
Map::~Map() {
    delete[] tiles;
    delete[] occupants;
}

// Cells are indexed with 32-bit arithmetic, so a grid with more cells than that
// can count is refused the way any allocation failure is: by std::bad_alloc.
void Map::allocateCells() {
    // Widened before multiplying: 65536 x 65536 would not fit in 32 bits.
    const std::int64_t wanted = std::int64_t{width} * height;
    if (wanted > std::numeric_limits<std::int32_t>::max()) throw std::bad_array_new_length();
    const std::int32_t cells = static_cast<std::int32_t>(wanted);
    tiles = new Tile[cells];
    occupants = new Thing*[cells];
    for (std::int32_t i = 0; i < cells; ++i) occupants[i] = nullptr;
}

bool Map::isOutside(std::int32_t x, std::int32_t y) const {
    return x < 0 || y < 0 || x >= width || y >= height;
}

// Neither this nor tileAt checks the range, so the caller must pass a cell inside the grid.
unsigned Map::tileGraphic(std::int32_t x, std::int32_t y) const {
    return tiles[index(x, y)].graphic;
}

Tile Map::tileAt(std::int32_t x, std::int32_t y) const { return tiles[index(x, y)]; }

Thing* Map::occupantAt(std::int32_t x, std::int32_t y) const {
    if (isOutside(x, y)) return nullptr;
    return occupants[index(x, y)];
}

// Both records must agree: the state bit alone may be stale, the pointer alone
// may not have been announced yet.
bool Map::isOccupied(std::int32_t x, std::int32_t y) const {
    if (isOutside(x, y)) return false;
    const std::int32_t i = index(x, y);
    return (tiles[i].state & TILE_OCCUPIED) != 0 && occupants[i] != nullptr;
}

// Looks at the edge of the grid and the exits only; whether the target is taken is a separate
// question for isOccupied.
int Map::canMove(std::int32_t x, std::int32_t y, std::int32_t direction) const {
    if (isOutside(x, y)) return 0;
    const Point target = Point{x, y} + directionVector(direction);
    if (isOutside(target.x, target.y)) return 0;
    if ((tiles[index(x, y)].blocked & direction) != 0) return 0;
    return 1;
}

// A cell the thing held before is not touched, so a thing already on the map must be moved with
// moveThing or removed first.
int Map::placeThing(Thing* thing, std::int32_t x, std::int32_t y) {
    if (!thing) return NO_THING;
    if (isOutside(x, y)) return 2;
    if (isOccupied(x, y)) return 1;
    occupants[index(x, y)] = thing;
    thing->place(x, y);
    setOccupied(x, y);
    return 0;
}

Thing* Map::removeThing(std::int32_t x, std::int32_t y) {
    Thing* thing = occupantAt(x, y);
    if (!thing) return nullptr;
    // The state bit stays set, yet isOccupied reports the cell free because it needs the pointer
    // as well.
    occupants[index(x, y)] = nullptr;
    thing->lift();
    return thing;
}

int Map::moveThing(Thing* thing, std::int32_t direction) {
    const Point from = thing->getPosition();
    // This also stops a thing whose position is outside the grid, as occupantAt gives null there;
    // the indexing below relies on it.
    if (occupantAt(from) != thing) {
        errorLog << "Map::moveThing data inconsistency at (" << std::dec << from.x << "," << from.y
                 << ")" << std::endl;
        return -1;
    }
    // The source tile is checked first, so a closed exit reports 3 even where the
    // step would also leave the grid.
    if ((tiles[index(from.x, from.y)].blocked & direction) != 0) return 3;
    const Point to = from + directionVector(direction);
    if (isOutside(to.x, to.y)) return 2;
    if (isOccupied(to.x, to.y)) return 1;

    // All checks are past, so a refused move has changed neither the grid nor the thing.
    occupants[index(to.x, to.y)] = occupants[index(from.x, from.y)];
    setOccupied(to.x, to.y);
    occupants[index(from.x, from.y)] = nullptr;
    clearOccupied(from.x, from.y);
    thing->setPosition(to);
    return 0;
}

// Adds to the set already closed: 1 with 4 added becomes 5, and openExits with 4 brings it back to
// 1. The neighbouring tile is unchanged, so the way back can stay open.
void Map::closeExits(std::int32_t x, std::int32_t y, std::uint8_t directions) {
    if (isOutside(x, y)) return;
    tiles[index(x, y)].blocked |= directions;
}

void Map::openExits(std::int32_t x, std::int32_t y, std::uint8_t directions) {
    if (isOutside(x, y)) return;
    tiles[index(x, y)].blocked &= static_cast<std::uint8_t>(~directions);
}

void Map::setOccupied(std::int32_t x, std::int32_t y) { tiles[index(x, y)].state |= TILE_OCCUPIED; }

void Map::clearOccupied(std::int32_t x, std::int32_t y) {
    tiles[index(x, y)].state &= static_cast<std::uint8_t>(~TILE_OCCUPIED);
}

}  // namespace Map
