/*
 * Composes a frame in an off-screen buffer, ground tiles first and hero sprites or discs over
 * them, then copies it doubled to the target and writes text there. LibraryFloor's passes share
 * that buffer and don't clear it between frames, so the tile pass must run first to cover the
 * previous occupants. MapFloor instead clears its buffer and replays a prepared draw list.
 */
#include "LibraryFloor.h"

#include <cstdio>
#include <cstdlib>

namespace tavobench {
namespace {

constexpr int STANDING_FRAME = 7;  // facing down
constexpr int SHOW_SCALE = 2;
constexpr int FPS_X = 480;
constexpr int FPS_Y = 0;
// Never returns null, so the constructor can read tiles->w straight away.
BITMAP* loadPicture(const char* name) {
    PALETTE unused;
    BITMAP* picture = load_bitmap(name, unused);
    if (picture) return picture;
    std::fprintf(stderr, "cannot load %s from the working directory\n", name);
    std::exit(2);
}

}  // namespace

// With count 4 the 280 cells give 0, 70, 140 and 210; above 280 occupants, some share a cell.
int occupantCell(int i, int count) {
    if (count == 1) return 2 * WORLD_COLUMNS + 2;
    return i * WORLD_CELLS / count;
}

LibraryFloor::LibraryFloor(const char* heroSheet, int frameW, int frameH)
    : tiles(loadPicture("tilepal.pcx")),
      hero(loadPicture(heroSheet)),
      buffer(create_bitmap(WORLD_COLUMNS * CELL_SIZE, WORLD_ROWS * CELL_SIZE)),
      frameW(frameW),
      frameH(frameH),
      groundX(GROUND_TILE % (tiles->w / CELL_SIZE) * CELL_SIZE),
      groundY(GROUND_TILE / (tiles->w / CELL_SIZE) * CELL_SIZE),
      discColour(makecol(0, 255, 0)),
      textColour(makecol(255, 100, 100)),
      owner(true) {
    // create_bitmap leaves its pixels undefined, and masked blits skip transparent ones, so
    // garbage could show through.
    clear_to_color(buffer, 0);
}

// The caller's bitmaps must outlive this object, since the destructor leaves them alone.
LibraryFloor::LibraryFloor(BITMAP* tiles, BITMAP* hero, BITMAP* buffer, int frameW, int frameH)
    : tiles(tiles),
      hero(hero),
      buffer(buffer),
      frameW(frameW),
      frameH(frameH),
      groundX(GROUND_TILE % (tiles->w / CELL_SIZE) * CELL_SIZE),
      groundY(GROUND_TILE / (tiles->w / CELL_SIZE) * CELL_SIZE),
      discColour(makecol(0, 255, 0)),
      textColour(makecol(255, 100, 100)),
      owner(false) {}

LibraryFloor::~LibraryFloor() {
    if (!owner) return;
    destroy_bitmap(buffer);
    destroy_bitmap(hero);
    destroy_bitmap(tiles);
}

// Each pass acquires its target once, as the game's passes do: on a real
// screen that holds the display driver's lock for the whole pass.
void LibraryFloor::renderTiles() {
    acquire_bitmap(buffer);
    for (int row = 0; row < WORLD_ROWS; ++row) {
        for (int col = 0; col < WORLD_COLUMNS; ++col) {
            masked_blit(tiles, buffer, groundX, groundY, col * CELL_SIZE, row * CELL_SIZE,
                        CELL_SIZE, CELL_SIZE);
        }
    }
    release_bitmap(buffer);
}

// Frames stand on the bottom edge of their cell, as a being draws them.
void LibraryFloor::renderSprites(int count) {
    acquire_bitmap(buffer);
    for (int i = 0; i < count; ++i) {
        const int cell = occupantCell(i, count);
        const int x = cell % WORLD_COLUMNS * CELL_SIZE;
        // A 32-pixel frame in row 2 starts at y = 32 + 16 - 32 = 16, reaching into the row above;
        // in row 0 its top is clipped.
        const int y = cell / WORLD_COLUMNS * CELL_SIZE + CELL_SIZE - frameH;
        masked_blit(hero, buffer, STANDING_FRAME * frameW, 0, x, y, frameW, frameH);
    }
    release_bitmap(buffer);
}

void LibraryFloor::renderDiscs(int count) {
    acquire_bitmap(buffer);
    for (int i = 0; i < count; ++i) {
        const int cell = occupantCell(i, count);
        const int x = cell % WORLD_COLUMNS * CELL_SIZE;
        const int y = cell / WORLD_COLUMNS * CELL_SIZE;
        // Radius 7 around the centre covers pixels 1 to 15 of the cell, so neighbouring discs
        // don't touch.
        circlefill(buffer, x + 8, y + 8, 7, discColour);
    }
    release_bitmap(buffer);
}

void LibraryFloor::show(BITMAP* dest) {
    const int w = buffer->w;
    const int h = buffer->h;
    acquire_bitmap(dest);
    // On a 640x480 target the 320x224 buffer lands at (0, 32), leaving the top 32 rows untouched.
    stretch_blit(buffer, dest, 0, 0, w, h, dest->w - SHOW_SCALE * w, dest->h - SHOW_SCALE * h,
                 SHOW_SCALE * w, SHOW_SCALE * h);
    release_bitmap(dest);
}

void LibraryFloor::fpsText(BITMAP* dest, const char* text) {
    // Background 0 is opaque, so new text overwrites the old beneath it.
    textout_ex(dest, font, text, FPS_X, FPS_Y, textColour, 0);
}

void LibraryFloor::frame(BITMAP* dest, const char* text) {
    // readkey blocks on an empty key buffer, hence the check.
    if (keypressed()) readkey();
    renderTiles();
    renderSprites(1);
    show(dest);
    fpsText(dest, text);
}

void MapFloor::render() const {
    clear_bitmap(buffer);
    acquire_bitmap(buffer);
    // Runs one step past the last draw so that heroAt == draws.size() still puts the hero on top.
    for (std::size_t i = 0; i <= draws.size(); ++i) {
        if (i == heroAt && hero) masked_blit(hero, buffer, 7 * 16, 0, heroX, heroY, 16, 16);
        if (i == draws.size()) break;
        const LibraryDraw& d = draws[i];
        if (d.table) {
            // draw_trans_sprite takes its table from this library global, which keeps the last one
            // set after the call.
            color_map = d.table;
            draw_trans_sprite(buffer, d.picture, d.x, d.y);
        } else {
            draw_sprite(buffer, d.picture, d.x, d.y);
        }
    }
    release_bitmap(buffer);
}

}  // namespace tavobench
