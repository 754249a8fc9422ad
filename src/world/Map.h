#pragma once
// A rectangular grid of tiles, each cell holding at most one occupant.
// The map keeps its own records and each occupant's position in step; it borrows
// its occupants and never creates or deletes one. The only obstacles are the
// grid's edge, other occupants and the cells' blocked bytes: the fill tile's, or
// the walls a map file's tiles close (closeExits, openExits).
// [main thread only]
#include <cstdint>

#include "world/Point.h"
#include "world/Tile.h"

class Thing;

namespace Map {

class Map {
  public:
    Map();                                           // empty: 0 by 0
    Map(std::int32_t w, std::int32_t h);             // tiles numbered 0..255, 0..255, ...
    Map(std::int32_t w, std::int32_t h, Tile fill);  // prints a status line, waits for a key
    virtual ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    std::int32_t getWidth() const { return width; }
    std::int32_t getHeight() const { return height; }
    bool isOutside(std::int32_t x, std::int32_t y) const;
    // The caller passes a cell inside the grid.
    unsigned tileGraphic(std::int32_t x, std::int32_t y) const;
    Tile tileAt(std::int32_t x, std::int32_t y) const;  // the whole tile; cell inside the grid
    // Row y of the tiles and of the occupants (null where a cell is empty), for
    // passes that visit a whole row: one look-up per row instead of one per cell.
    // The caller passes a row inside the grid; valid until the map is destroyed.
    const Tile* tileRow(std::int32_t y) const { return tiles + index(0, y); }
    Thing* const* occupantRow(std::int32_t y) const { return occupants + index(0, y); }
    Thing* occupantAt(std::int32_t x, std::int32_t y) const;  // null outside or empty
    Thing* occupantAt(Point p) const { return occupantAt(p.x, p.y); }
    bool isOccupied(std::int32_t x, std::int32_t y) const;
    int canMove(std::int32_t x, std::int32_t y, std::int32_t direction) const;

    static constexpr int NO_THING = -1;
    // 0 placed, 1 cell taken, 2 outside, NO_THING when `thing` is null (nothing
    // changes then). The map borrows `thing`.
    int placeThing(Thing* thing, std::int32_t x, std::int32_t y);
    // The removed occupant (now off the map), or null. The caller keeps ownership.
    Thing* removeThing(std::int32_t x, std::int32_t y);
    // 0 moved, 1 target taken, 2 target outside, 3 own tile blocks, -1 records disagree.
    int moveThing(Thing* thing, std::int32_t direction);

    // Adds `directions` to the exits of (x, y) that stay closed: walls read from a
    // map file become the same refusals a fill tile's blocked byte makes. Nothing
    // happens for a cell outside the grid.
    void closeExits(std::int32_t x, std::int32_t y, std::uint8_t directions);
    // Opens them again, for a cell whose walls are worked out anew after a tile of
    // the map changed. Nothing happens for a cell outside the grid.
    void openExits(std::int32_t x, std::int32_t y, std::uint8_t directions);

    void setOccupied(std::int32_t x, std::int32_t y);    // cell inside the grid
    void clearOccupied(std::int32_t x, std::int32_t y);  // cell inside the grid

  private:
    void allocateCells();
    std::int32_t index(std::int32_t x, std::int32_t y) const { return y * width + x; }

    std::int32_t width;
    std::int32_t height;
    Tile* tiles;        // owned, row-major
    Thing** occupants;  // owned array of borrowed pointers
};

}  // namespace Map
