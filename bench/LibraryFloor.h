#pragma once
// The library work of one frame and nothing else: the masked_blits our renderer
// asks for (every cell's tile, then the occupants), the one stretch_blit to the
// screen and the fps text, each pass inside one acquire/release of its target as
// in the game, with no engine, no map and no virtual calls around them. Whatever our frame costs
// beyond this is what our own code adds. [main thread only]
#include <allegro.h>

#include <cstddef>
#include <vector>

namespace tavobench {

constexpr int WORLD_COLUMNS = 20;
constexpr int WORLD_ROWS = 14;
constexpr int WORLD_CELLS = WORLD_COLUMNS * WORLD_ROWS;
constexpr int CELL_SIZE = 16;
constexpr int GROUND_TILE = 5;  // what every cell of the game's map holds

// The cell of occupant `i` of `count`, spread evenly over the map; a lone one
// stands where the game puts its hero, (2, 2).
int occupantCell(int i, int count);

// One library call of a map world's frame: `picture` at (x, y), through
// draw_trans_sprite with `table` as the colour map, or draw_sprite without one.
struct LibraryDraw {
    BITMAP* picture;
    int x;
    int y;
    COLOR_MAP* table;
};

// A map world's frame as the library alone would draw it from a list made
// beforehand: clear, every draw in order, the hero's frame (a masked_blit of a
// 16x16 cell of `hero` at heroX, heroY) after the draws before `heroAt`, all in
// one acquire/release of `buffer`.
struct MapFloor {
    BITMAP* buffer = nullptr;
    std::vector<LibraryDraw> draws;
    std::size_t heroAt = 0;
    BITMAP* hero = nullptr;
    int heroX = 0;
    int heroY = 0;

    void render() const;
};

class LibraryFloor {
  public:
    // Loads the tile sheet and `heroSheet` (frames of frameW x frameH) from the
    // working directory (the library must be up); exits with a message when a
    // picture is missing. The buffer has the game's 320x224 size.
    LibraryFloor(const char* heroSheet, int frameW, int frameH);
    // Draws with bitmaps someone else owns (an engine's sheets and back buffer):
    // the very same memory, so only the code around the library calls differs.
    LibraryFloor(BITMAP* tiles, BITMAP* hero, BITMAP* buffer, int frameW, int frameH);
    ~LibraryFloor();
    LibraryFloor(const LibraryFloor&) = delete;
    LibraryFloor& operator=(const LibraryFloor&) = delete;

    void renderTiles();                            // one masked_blit of the ground tile per cell
    void renderSprites(int count);                 // the standing hero frame for `count` occupants
    void renderDiscs(int count);                   // a plain thing's disc, colour looked up once
    void show(BITMAP* dest);                       // one 2x stretch_blit to the bottom-right corner
    void fpsText(BITMAP* dest, const char* text);  // at (480, 0), as the game draws it
    // keypressed, tiles and the hero, show, text: what the game's frame asks the library.
    void frame(BITMAP* dest, const char* text);

    BITMAP* getBuffer() const { return buffer; }

  private:
    BITMAP* tiles;
    BITMAP* hero;
    BITMAP* buffer;
    int frameW;
    int frameH;
    int groundX;
    int groundY;
    int discColour;
    int textColour;
    bool owner;
};

}  // namespace tavobench
