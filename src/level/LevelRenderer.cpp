#include "level/LevelRenderer.h"

#include "actors/Character.h"
#include "gfx/SpriteSet.h"
#include "level/Camera.h"
#include "level/Level.h"
#include "world/Being.h"

namespace {

constexpr int WALK_UNITS = 16;  // a Being's walk offsets count sixteenths of a cell

int lowest(int a, int b) { return a < b ? a : b; }
int highest(int a, int b) { return a > b ? a : b; }

}  // namespace

LevelRenderer::LevelRenderer() : back(create_bitmap_ex(8, VIEW_W, VIEW_H)) {}

Point LevelRenderer::walkOffset(const Level& level, const Being& being) {
    const Point offset = being.getOffset();
    return {offset.x * level.tileWidth() / WALK_UNITS, offset.y * level.tileHeight() / WALK_UNITS};
}

Point LevelRenderer::cameraFor(Level& level, Being& hero) const {
    const Point cell = hero.getPosition();
    const Point offset = walkOffset(level, hero);
    const Point focus = {cell.x * level.tileWidth() + offset.x + level.tileWidth() / 2,
                         cell.y * level.tileHeight() + offset.y + level.tileHeight() / 2};
    const Point mapSize = {level.width() * level.tileWidth(), level.height() * level.tileHeight()};
    return Camera::origin(focus, Point{VIEW_W, VIEW_H}, mapSize);
}

// The cells the window touches, clipped to the map. A tile larger than the grid
// may show from a cell below the window or left of it: drawLayer widens the rows
// and columns by the level's tile reach.
void LevelRenderer::findVisibleCells(const Level& level) {
    const int tw = level.tileWidth();
    const int th = level.tileHeight();
    firstCol = lastCamera.x / tw;
    firstRow = lastCamera.y / th;
    endCol = lowest(level.width(), (lastCamera.x + VIEW_W + tw - 1) / tw);
    endRow = lowest(level.height(), (lastCamera.y + VIEW_H + th - 1) / th);
}

void LevelRenderer::render(Level& level, Being& hero) {
    if (!back) return;
    hero.advanceWalk();
    lastCamera = cameraFor(level, hero);
    findVisibleCells(level);
    clear_bitmap(back.get());
    acquire_bitmap(back.get());
    for (const Level::LayerCells& layer : level.underLayers()) drawLayer(level, layer.data());
    drawOccupants(level, hero);
    for (const Level::LayerCells& layer : level.overLayers()) drawLayer(level, layer.data());
    release_bitmap(back.get());
}

void LevelRenderer::drawLayer(Level& level, const std::uint32_t* cells) {
    const int tw = level.tileWidth();
    const int th = level.tileHeight();
    const TileGraphics& pictures = level.graphics();
    BITMAP* dest = back.get();
    const int left = highest(0, firstCol - level.tileReachRight());
    const int end = lowest(level.height(), endRow + level.tileReachUp());
    for (int row = firstRow, py = firstRow * th - lastCamera.y; row < end; ++row, py += th) {
        const std::uint32_t* line = cells + static_cast<std::size_t>(row) * level.width();
        for (int col = left, px = left * tw - lastCamera.x; col < endCol; ++col, px += tw) {
            BITMAP* picture = pictures.picture(line[col]);
            // Tiled's alignment: the picture's bottom-left on the cell's bottom-left.
            if (picture) draw_sprite(dest, picture, px, py + th - picture->h);
        }
    }
}

// One cell more on each side: a walking picture starts a cell away from its
// cell, and a tall one reaches into the row above.
void LevelRenderer::drawOccupants(Level& level, Being& hero) {
    Map::Map& grid = level.grid();
    const int tw = level.tileWidth();
    const int th = level.tileHeight();
    const int top = highest(0, firstRow - 1);
    const int bottom = lowest(level.height(), endRow + 1);
    const int left = highest(0, firstCol - 1);
    const int right = lowest(level.width(), endCol + 1);
    for (int row = top; row < bottom; ++row) {
        Thing* const* line = grid.occupantRow(row);
        for (int col = left; col < right; ++col) {
            Thing* thing = line[col];
            if (!thing) continue;
            const Point cellPixel = {col * tw - lastCamera.x, row * th - lastCamera.y};
            if (thing == &hero) {
                drawBeing(level, hero, level.heroSprites(), cellPixel);
            } else if (thing->getKind() == CHARACTER_KIND) {
                Character& who = *static_cast<Character*>(thing);
                drawBeing(level, who, who.sprites(), cellPixel);
            } else {
                thing->draw(back.get(), static_cast<SpriteSet*>(nullptr), cellPixel.x, cellPixel.y);
            }
        }
    }
}

// The frame stands on the bottom edge of its cell, centred across it.
void LevelRenderer::drawBeing(Level& level, Being& being, SpriteSet* sprites, Point cellPixel) {
    if (!sprites) return;
    const Point offset = walkOffset(level, being);
    const int x = cellPixel.x + (level.tileWidth() - sprites->cellWidth()) / 2 + offset.x;
    const int bottom = cellPixel.y + level.tileHeight() + offset.y;
    sprites->drawBottomAligned(back.get(), being.getFrame(), being.getSpriteRow(), x, bottom);
}

void LevelRenderer::show() const {
    if (!back || !screen) return;
    acquire_bitmap(screen);
    stretch_blit(back.get(), screen, 0, 0, VIEW_W, VIEW_H, 0, SHOW_Y, SHOW_SCALE * VIEW_W,
                 SHOW_SCALE * VIEW_H);
    release_bitmap(screen);
}
