#include "level/LevelRenderer.h"

#include <algorithm>
#include <cmath>

#include "actors/Character.h"
#include "gfx/SpriteSet.h"
#include "level/Camera.h"
#include "level/DrawPlan.h"
#include "level/Level.h"
#include "world/Being.h"

namespace {

constexpr int WALK_UNITS = 16;  // a Being's walk offsets count sixteenths of a cell

int lowest(int a, int b) { return a < b ? a : b; }
int highest(int a, int b) { return a > b ? a : b; }
// Rounds toward minus infinity: the cell of a pixel left of or above the map is negative.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A translucent or tinted layer's pixels go through the colour table the caller set.
template <bool Blended>
void drawPicture(BITMAP* dest, BITMAP* picture, int x, int y) {
    if (Blended) {
        draw_trans_sprite(dest, picture, x, y);
    } else {
        draw_sprite(dest, picture, x, y);
    }
}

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

// The cells the window touches, clipped to the map: where the occupants are
// looked for.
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
    if (level.backgroundColour() < 0) {
        clear_bitmap(back.get());
    } else {
        clear_to_color(back.get(), level.backgroundColour());
    }
    COLOR_MAP* const previousTable = color_map;
    acquire_bitmap(back.get());
    for (const DrawLayer& layer : level.drawPlan()) drawPlanned(level, hero, layer);
    release_bitmap(back.get());
    color_map = previousTable;
}

// Tiled's preview: a layer of parallax factor f is moved by (1 - f) times the
// distance from the parallax origin to the window's centre, so that it lies where
// its offset puts it while that centre is on the origin.
LevelRenderer::Origin LevelRenderer::layerOrigin(const Level& level, const DrawLayer& layer) const {
    const double centreX = lastCamera.x + VIEW_W / 2 - level.parallaxOriginX();
    const double centreY = lastCamera.y + VIEW_H / 2 - level.parallaxOriginY();
    const double x = layer.offsetX - lastCamera.x + (1 - layer.parallaxX) * centreX;
    const double y = layer.offsetY - lastCamera.y + (1 - layer.parallaxY) * centreY;
    return {static_cast<int>(std::floor(x + 0.5)), static_cast<int>(std::floor(y + 0.5))};
}

void LevelRenderer::drawPlanned(Level& level, Being& hero, const DrawLayer& layer) {
    if (layer.kind == DrawLayer::Kind::Occupants) {
        drawOccupants(level, hero);
        return;
    }
    const Origin origin = layerOrigin(level, layer);
    const bool blended = layer.look != nullptr;
    if (blended) color_map = const_cast<COLOR_MAP*>(layer.look);  // the library reads it only
    switch (layer.kind) {
        case DrawLayer::Kind::Tiles:
            blended ? drawCells<true>(level, layer.cells, origin)
                    : drawCells<false>(level, layer.cells, origin);
            break;
        case DrawLayer::Kind::Image:
            if (!layer.picture) break;
            blended ? drawImage<true>(layer.picture, origin, layer.repeatX, layer.repeatY)
                    : drawImage<false>(layer.picture, origin, layer.repeatX, layer.repeatY);
            break;
        case DrawLayer::Kind::Objects:
            blended ? drawObjects<true>(level, layer, origin)
                    : drawObjects<false>(level, layer, origin);
            break;
        case DrawLayer::Kind::Occupants:
            break;
    }
}

// The cells whose pictures may reach into the window: those it covers, widened
// by how far the level's largest pictures and tile offsets reach.
template <bool Blended>
void LevelRenderer::drawCells(Level& level, const std::uint32_t* cells, Origin origin) {
    const int tw = level.tileWidth();
    const int th = level.tileHeight();
    const TileGraphics& pictures = level.graphics();
    BITMAP* dest = back.get();
    const int left = highest(0, floorDiv(-origin.x, tw) - level.tileReachRight());
    const int right =
        lowest(level.width(), floorDiv(VIEW_W - 1 - origin.x, tw) + 1 + level.tileReachLeft());
    const int top = highest(0, floorDiv(-origin.y, th) - level.tileReachDown());
    const int bottom =
        lowest(level.height(), floorDiv(VIEW_H - 1 - origin.y, th) + 1 + level.tileReachUp());
    for (int row = top, py = origin.y + top * th + th; row < bottom; ++row, py += th) {
        const std::uint32_t* line = cells + static_cast<std::size_t>(row) * level.width();
        for (int col = left, px = origin.x + left * tw; col < right; ++col, px += tw) {
            const std::uint32_t drawable = line[col];
            BITMAP* picture = pictures.picture(drawable);
            // Tiled's alignment: the picture's bottom-left on the cell's bottom-left,
            // moved by its tileset's tile offset.
            if (picture) {
                drawPicture<Blended>(dest, picture, px + pictures.offsetX(drawable),
                                     py - picture->h + pictures.offsetY(drawable));
            }
        }
    }
}

// A repeated picture is laid edge to edge along its axis across the whole window.
template <bool Blended>
void LevelRenderer::drawImage(BITMAP* picture, Origin origin, bool repeatX, bool repeatY) {
    const int w = picture->w;
    const int h = picture->h;
    const int firstX = repeatX ? origin.x - (floorDiv(origin.x, w) + 1) * w : origin.x;
    const int firstY = repeatY ? origin.y - (floorDiv(origin.y, h) + 1) * h : origin.y;
    const int endX = repeatX ? VIEW_W : firstX + 1;
    const int endY = repeatY ? VIEW_H : firstY + 1;
    for (int y = firstY; y < endY; y += h)
        for (int x = firstX; x < endX; x += w) drawPicture<Blended>(back.get(), picture, x, y);
}

// A layer sorted top-down is searched for the objects whose rows the window
// shows; either kind is then tested object by object against the window.
template <bool Blended>
void LevelRenderer::drawObjects(const Level& level, const DrawLayer& layer, Origin origin) {
    const TileGraphics& pictures = level.graphics();
    auto first = layer.objects.begin();
    auto end = layer.objects.end();
    if (layer.sortedByY) {
        const double from = -origin.y - layer.reachBelow - 1;
        const double to = VIEW_H - origin.y + layer.reachAbove + 1;
        first = std::lower_bound(first, end, from,
                                 [](const PlacedTile& o, double y) { return o.sortY < y; });
        end = std::upper_bound(first, end, to,
                               [](double y, const PlacedTile& o) { return y < o.sortY; });
    }
    for (auto it = first; it != end; ++it) {
        const PlacedTile& placed = *it;
        if (origin.x + placed.right <= 0 || origin.x + placed.x >= VIEW_W ||
            origin.y + placed.bottom <= 0 || origin.y + placed.top >= VIEW_H)
            continue;
        BITMAP* picture = pictures.picture(placed.drawable);
        drawPicture<Blended>(back.get(), picture, origin.x + placed.x,
                             origin.y + placed.bottom - picture->h);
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
