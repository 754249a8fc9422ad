#pragma once
// One map made in Tiled, ready to play: the file's data, the tile pictures, the
// tile layers as drawables (split into those under the occupants and those over
// them), the grid that holds occupants and walls, the palette, the hero's sheet
// in that palette, and where the hero starts. Built by LevelBuilder; everything
// here is owned by the level and borrowed by whoever draws or walks on it.
// [main thread only]
#include <allegro.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/SpriteSet.h"
#include "level/Doors.h"
#include "level/Signs.h"
#include "level/TileGraphics.h"
#include "tmx/TmxMap.h"
#include "world/Map.h"
#include "world/Point.h"

class Level {
  public:
    using LayerCells = std::vector<std::uint32_t>;  // a drawable per cell, row-major

    explicit Level(tmx::Map source);
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    const tmx::Map& source() const { return file; }
    std::int32_t width() const { return file.width; }
    std::int32_t height() const { return file.height; }
    std::int32_t tileWidth() const { return file.tileWidth; }
    std::int32_t tileHeight() const { return file.tileHeight; }

    Map::Map& grid() { return *cells; }
    TileGraphics& graphics() { return *pictures; }
    const std::vector<LayerCells>& underLayers() const { return under; }
    const std::vector<LayerCells>& overLayers() const { return over; }
    const RGB* palette() const { return colours; }
    SpriteSet* heroSprites() const { return hero.get(); }
    Point heroStart() const { return start; }
    const Doors& doors() const { return exits; }
    const Signs& signs() const { return notices; }
    // The cell of the object named `name` in any object layer; false when none.
    bool findObjectCell(const std::string& name, Point& cell) const;

    bool isInside(Point p) const { return !cells->isOutside(p.x, p.y); }
    // A cell that a tile of some layer marks `blocked`: nobody may enter it.
    bool isClosed(Point p) const { return closed[index(p)] != 0; }
    bool isOpen(Point p) const { return isInside(p) && !isClosed(p); }

  private:
    friend class LevelBuilder;
    std::size_t index(Point p) const {
        return static_cast<std::size_t>(p.y) * static_cast<std::size_t>(file.width) +
               static_cast<std::size_t>(p.x);
    }

    tmx::Map file;  // first: the pictures read their tilesets from it
    std::unique_ptr<TileGraphics> pictures;
    std::unique_ptr<Map::Map> cells;
    std::vector<LayerCells> under;
    std::vector<LayerCells> over;
    std::vector<std::uint8_t> closed;
    PALETTE colours{};
    std::unique_ptr<SpriteSet> hero;
    Point start = VEC_ZERO;
    Doors exits;
    Signs notices;
};
