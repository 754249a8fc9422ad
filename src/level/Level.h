#pragma once
// One map made in Tiled, ready to play: what playing needs of the file, prepared
// once when it is built (its size, its path and the files it came from, its
// script, the tile pictures, the tile layers as drawables split into those under
// the occupants and those over them, the drawing plan (every layer in order, with
// its look), the grid that holds occupants and walls, the doors, the signs, the
// triggers, where each named object stands and the warnings about what it left
// out), the palette, the hero's sheet in that palette, where the hero starts, and
// the characters with their sheets, their step queue and their director. Of the
// file's data only each tile layer's GIDs and a lean copy of the tilesets are
// kept, so that a cell can take another tile while the game runs (setTile).
// Built by LevelBuilder; everything here is owned by the level and borrowed by
// whoever draws or walks on it.
// [main thread only]
#include <allegro.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "actors/Character.h"
#include "actors/CharacterDirector.h"
#include "actors/CharacterQueue.h"
#include "gfx/SpriteSet.h"
#include "level/Doors.h"
#include "level/DrawPlan.h"
#include "level/LayerLooks.h"
#include "level/LayerTiles.h"
#include "level/LevelWarnings.h"
#include "level/Signs.h"
#include "level/TileGraphics.h"
#include "level/TileTable.h"
#include "level/Triggers.h"
#include "tmx/TmxMap.h"
#include "world/Map.h"
#include "world/Point.h"

// What became of a Level::setTile.
enum class TileChange { Done, NoSuchLayer, OutsideMap, BadTile };

// One cell given another tile while the game ran (gid 0: emptied).
struct ChangedTile {
    std::string layer;
    std::int32_t x;
    std::int32_t y;
    std::uint32_t gid;  // flip bits kept
};

class Level {
  public:
    using LayerCells = std::vector<std::uint32_t>;  // a drawable per cell, row-major

    using Cast = std::vector<std::unique_ptr<Character>>;

    // The map's size, path and files; LevelBuilder fills in the rest.
    explicit Level(const tmx::Map& source);
    ~Level();  // takes the characters off the grid
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    const std::string& path() const { return mapPath; }  // the map file as given
    // Every file the level was made from (the map, its .tsx files and pictures,
    // the character sheets the map names): an edit to any of them reloads it.
    const std::vector<std::string>& files() const { return fileList; }
    // The map's script: its `script` property as a path (resolved as every path a
    // property gives, tmx::PathJoin::ofProperty); empty when it has none. Not one
    // of files(): the script is watched apart, and an edit to it keeps the level.
    const std::string& scriptPath() const { return script; }
    std::int32_t width() const { return columns; }
    std::int32_t height() const { return rows; }
    std::int32_t tileWidth() const { return cellWidth; }
    std::int32_t tileHeight() const { return cellHeight; }
    // The cells beyond its own that a tile picture reaches, up and right (it
    // stands on its cell's bottom-left corner), and left and down (where its
    // tileset's tile offset moves it): 0 while every tile fits its cell.
    int tileReachUp() const { return reachUp; }
    int tileReachRight() const { return reachRight; }
    int tileReachLeft() const { return reachLeft; }
    int tileReachDown() const { return reachDown; }

    // Every layer to draw, in order; the occupants at the first object layer.
    const std::vector<DrawLayer>& drawPlan() const { return plan; }
    // The map's background colour as a palette index; -1 when it has none.
    int backgroundColour() const { return background; }
    // The map pixel where every layer lies as if its parallax factors were 1
    // while the window's centre is on it (Tiled's parallax origin).
    double parallaxOriginX() const { return originX; }
    double parallaxOriginY() const { return originY; }

    Map::Map& grid() { return *cells; }
    TileGraphics& graphics() { return *pictures; }
    const TileGraphics& graphics() const { return *pictures; }
    const std::vector<LayerCells>& underLayers() const { return under; }
    const std::vector<LayerCells>& overLayers() const { return over; }
    const RGB* palette() const { return colours; }
    SpriteSet* heroSprites() const { return hero.get(); }
    Point heroStart() const { return start; }
    const Doors& doors() const { return exits; }
    const Signs& signs() const { return notices; }
    const Triggers& triggers() const { return stepAreas; }
    // What the map holds that the level leaves out, one text each: "FILE: object
    // ID 'NAME': what", in the order found. At most LevelWarnings::MAX_KEPT are
    // kept; warningsLeftOut() counts the rest.
    const std::vector<std::string>& warnings() const { return notes.kept(); }
    std::size_t warningsLeftOut() const { return notes.leftOut(); }
    // The cell of the first object named `name` in any object layer; false when none.
    bool findObjectCell(const std::string& name, Point& cell) const;

    bool isInside(Point p) const { return !cells->isOutside(p.x, p.y); }
    // A cell that a tile of some layer marks `blocked`: nobody may enter it. The
    // cell is inside the map.
    bool isClosed(Point p) const { return (cells->tileAt(p.x, p.y).blocked & CLOSED_CELL) != 0; }
    bool isOpen(Point p) const { return isInside(p) && !isClosed(p); }

    // The open, empty cell nearest to `wanted` (breadth-first over the grid from
    // it, or from the nearest cell inside when it is outside); none when every
    // open cell is taken. Allocates: for building and changing maps, not frames.
    std::optional<Point> nearestFreeCell(Point wanted) const;

    // Once a frame: the characters' animations, then their steps (think + deliver).
    void updateCharacters(std::uint32_t nowMs);
    const Cast& characters() const { return cast; }
    // The occupant of `cell` when it is a Character; null otherwise.
    Character* characterAt(Point cell) const;
    CharacterQueue& characterSteps() { return *steps; }
    CharacterDirector& characterDirector() { return *director; }
    // The first character of the cast named `name`, hidden or not; null when none
    // (and for the empty name: unnamed characters cannot be asked for).
    // Borrowed from the level.
    Character* findCharacter(const std::string& name) const;
    // Takes the character off the grid: it neither blocks, nor is found by
    // characterAt, nor is drawn, nor steps. False when there is no such
    // character; hiding a hidden one changes nothing.
    bool hideCharacter(const std::string& name);
    // Puts a hidden character back on its cell, or on the nearest free open cell
    // when that one is now taken or closed (it stays hidden while no cell is
    // free). False when there is no such character; showing a shown one changes
    // nothing. Allocates (nearestFreeCell).
    bool showCharacter(const std::string& name);

    // Gives cell (x, y) of the first tile layer named `layerName` (in the map's
    // order, groups flattened, hidden layers too) the tile `gid` (flip bits as
    // Tiled writes them; 0 empties it), as if the map file had it there: what is
    // drawn and the walls of every cell the old and the new tile reach. BadTile:
    // negative, above 32 bits, a tile of no tileset of the map, or one whose
    // picture cannot be cut. Allocates; not for every frame.
    TileChange setTile(const std::string& layerName, int x, int y, std::int64_t gid);
    // Every cell setTile changed, in the order first changed, one entry per layer
    // and cell with its latest GID: enough to change a fresh read of the map the
    // same way.
    const std::vector<ChangedTile>& tileChanges() const { return changes; }

  private:
    friend class LevelBuilder;
    friend class DrawPlanBuilder;
    // The walls live in the grid alone. Its tiles' `blocked` bytes hold the exits
    // a wall closes (what the grid answers moves from: toward a closed cell and
    // through a wall side), and this bit, beside the four direction bits, on a
    // closed cell itself. No walking request carries it, so moves are answered
    // by the exits alone, as on the built-in map.
    static constexpr std::uint8_t CLOSED_CELL = 0x10;
    static_assert(CLOSED_CELL == CellWalls::CLOSED, "LevelWalls lays the tiles' bit as it is");
    std::size_t index(Point p) const {
        return static_cast<std::size_t>(p.y) * static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(p.x);
    }
    // The tile reach above, from the pictures made so far.
    void measureTileReach();
    void recordChange(std::size_t layer, Point cell, std::uint32_t gid);

    std::string mapPath;
    std::vector<std::string> fileList;
    std::string script;
    std::int32_t columns;
    std::int32_t rows;
    std::int32_t cellWidth;
    std::int32_t cellHeight;
    std::unique_ptr<TileGraphics> pictures;
    std::unique_ptr<Map::Map> cells;
    std::vector<LayerCells> under;
    std::vector<LayerCells> over;
    TileTable tileTable;
    std::vector<LayerTiles> tileLayers;  // every tile layer, in the map's order
    std::vector<ChangedTile> changes;
    std::unordered_map<std::uint64_t, std::size_t> changeAt;  // layer << 32 | cell -> changes
    int reachUp = 0;
    int reachRight = 0;
    int reachLeft = 0;
    int reachDown = 0;
    // What the plan borrows: the tables of translucent and tinted layers, the
    // pictures of image layers; declared before the plan that points into them.
    std::unique_ptr<LayerLooks> looks;
    std::vector<BitmapPtr> layerPictures;
    std::vector<DrawLayer> plan;
    int background = -1;
    double originX = 0;
    double originY = 0;
    PALETTE colours{};
    std::unique_ptr<SpriteSet> hero;
    Point start = VEC_ZERO;
    Doors exits;
    Signs notices;
    Triggers stepAreas;
    LevelWarnings notes;
    std::unordered_map<std::string, Point> places;  // a name's first object's cell
    // Declared in the order they depend on each other: the characters borrow the
    // sheets, the queue's messages and the director borrow the characters.
    std::vector<std::unique_ptr<SpriteSet>> characterSheets;
    Cast cast;
    std::unique_ptr<CharacterQueue> steps;
    std::unique_ptr<CharacterDirector> director;
};
