#include "gfx/GraphicEngine.h"

#include <ostream>

#include "gfx/SpriteSet.h"
#include "gfx/TileSet.h"
#include "log/Logs.h"
#include "world/Map.h"
#include "world/Thing.h"

namespace {

constexpr int DEFAULT_CELL_SIZE = 16;
constexpr int DEFAULT_VIEW_COLUMNS = 20;
constexpr int DEFAULT_VIEW_ROWS = 14;
constexpr int SHOW_SCALE = 2;

// SCREEN_W and SCREEN_H come from the graphics driver and read 0 without one; a
// screen that is only a memory bitmap (no driver, as in the tests) is then
// measured directly. With a driver the driver's size is used as it is.
int screenWidth() { return SCREEN_W > 0 ? SCREEN_W : screen->w; }
int screenHeight() { return SCREEN_H > 0 ? SCREEN_H : screen->h; }

}  // namespace

GraphicEngine::GraphicEngine()
    : cellW(DEFAULT_CELL_SIZE),
      cellH(DEFAULT_CELL_SIZE),
      viewport(0, 0, DEFAULT_VIEW_COLUMNS, DEFAULT_VIEW_ROWS),
      map(nullptr),
      tileSet(nullptr),
      spriteSet(nullptr),
      buffer() {
    creteBuffer();
}

GraphicEngine::~GraphicEngine() { destroyBuffer(); }

int GraphicEngine::creteBuffer() {
    destroyBuffer();  // called again, it replaces the buffer instead of leaking it
    buffer = newBitmap(cellW * viewport.w, cellH * viewport.h);
    if (!buffer) {
        errorLog << "GraphicEngine::creteBuffer Could not allocate buffer bitmap." << std::endl;
        return -1;
    }
    return 0;
}

void GraphicEngine::destroyBuffer() { buffer.reset(); }

Map::Map* GraphicEngine::setMap(Map::Map* newMap) {
    Map::Map* previous = map;
    map = newMap;
    return previous;
}

// The buffer keeps the size it was made with; only the drawing step changes.
// A null tile set detaches the old one and keeps the cell size.
TileSet* GraphicEngine::setTileSet(TileSet* newTileSet) {
    TileSet* previous = tileSet;
    tileSet = newTileSet;
    if (tileSet) {
        cellW = tileSet->cellWidth();
        cellH = tileSet->cellHeight();
    }
    return previous;
}

SpriteSet* GraphicEngine::setSpriteSet(SpriteSet* newSpriteSet) {
    SpriteSet* previous = spriteSet;
    spriteSet = newSpriteSet;
    return previous;
}

void GraphicEngine::scrollBy(Point delta) {
    viewport.x += delta.x;
    viewport.y += delta.y;
}

void GraphicEngine::clearBuffer() {
    if (buffer) clear_bitmap(buffer.get());
}

int GraphicEngine::render() {
    renderTiles();
    renderOccupants();
    return 0;
}

bool GraphicEngine::readyToRender() const { return buffer && map && tileSet; }

// Visits the viewport's cells that lie on the map and start inside the buffer,
// row by row, handing `action` each cell's entry of `rowOf(row)` (a row of the
// map's tiles or occupants) and the buffer pixel of the cell's top-left corner.
// Cells left of or above the map (a viewport scrolled below 0) are skipped
// rather than read outside the map's arrays. The map's size and the buffer's
// are read once per pass, since neither changes while a pass draws, and a row
// is looked up once: per cell a pass then costs little beside the draw itself.
// The buffer is acquired once for the whole pass.
template <typename RowOf, typename CellAction>
void GraphicEngine::forEachVisibleCell(RowOf&& rowOf, CellAction&& action) {
    if (!readyToRender()) return;
    const int firstCol = viewport.x < 0 ? 0 : viewport.x;
    const int firstRow = viewport.y < 0 ? 0 : viewport.y;
    const int mapW = map->getWidth();
    const int mapH = map->getHeight();
    const int endCol = viewport.x + viewport.w < mapW ? viewport.x + viewport.w : mapW;
    const int endRow = viewport.y + viewport.h < mapH ? viewport.y + viewport.h : mapH;
    const int bufferW = buffer->w;
    const int bufferH = buffer->h;
    const int firstPx = (firstCol - viewport.x) * cellW;
    acquire_bitmap(buffer.get());
    for (int row = firstRow, py = (firstRow - viewport.y) * cellH; row < endRow && py < bufferH;
         ++row, py += cellH) {
        const auto cells = rowOf(row);
        for (int col = firstCol, px = firstPx; col < endCol && px < bufferW; ++col, px += cellW) {
            action(cells[col], px, py);
        }
    }
    release_bitmap(buffer.get());
}

int GraphicEngine::renderTiles() {
    forEachVisibleCell([this](int row) { return map->tileRow(row); },
                       [this](const Tile& tile, int px, int py) {
                           tileSet->drawTile(buffer.get(), tile.graphic, px, py);
                       });
    return 0;
}

// Run after every tile is down, top row first, left to right: a sprite reaching
// above its cell is not covered by the row above, and a lower one overlaps a
// higher one.
int GraphicEngine::renderOccupants() {
    forEachVisibleCell([this](int row) { return map->occupantRow(row); },
                       [this](Thing* thing, int px, int py) {
                           if (thing) thing->draw(buffer.get(), spriteSet, px, py);
                       });
    return 0;
}

void GraphicEngine::showOnScreen() {
    if (!buffer || !screen) return;
    const int w = buffer->w;
    const int h = buffer->h;
    acquire_bitmap(screen);
    stretch_blit(buffer.get(), screen, 0, 0, w, h, screenWidth() - SHOW_SCALE * w,
                 screenHeight() - SHOW_SCALE * h, SHOW_SCALE * w, SHOW_SCALE * h);
    release_bitmap(screen);
}
