#include "support/LevelChain.h"

#include <allegro.h>
#include <loadpng.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "level/LevelBuilder.h"
#include "level/LevelRenderer.h"
#include "support/Check.h"
#include "support/HeadlessLibrary.h"
#include "world/Being.h"
#include "world/Direction.h"

namespace tavofuzz {
namespace {

std::string folder;
const char* const PICTURES[] = {"maps/tiles.pcx", "maps/tiles.png", "maps/p.pcx", "npc.pcx"};

void removeFolder() {
    for (const char* name : PICTURES) std::remove((folder + "/" + name).c_str());
    rmdir((folder + "/maps").c_str());
    rmdir(folder.c_str());
}

// Squares of `tile` pixels, each a colour of its own, with a pixel of colour 0
// (see-through in a sprite) at each square's top-left and 255 at its bottom-right.
void savePicture(const char* name, int w, int h, int tile, bool png) {
    BITMAP* picture = create_bitmap_ex(8, w, h);
    if (!picture) std::abort();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int square = (y / tile) * (w / tile) + x / tile;
            int colour = 1 + (square * 37) % 254;
            if (x % tile == 0 && y % tile == 0) colour = 0;
            if (x % tile == tile - 1 && y % tile == tile - 1) colour = 255;
            putpixel(picture, x, y, colour);
        }
    }
    PALETTE palette;
    get_palette(palette);
    const int status = png ? save_png(name, picture, palette) : save_bitmap(name, picture, palette);
    destroy_bitmap(picture);
    if (status != 0) std::abort();
}

// Where LevelSession puts the hero on a level it enters: the start when it is open
// and free, else the nearest free open cell, else (no cell free) nowhere.
Point heroCell(Level& level, Point wanted) {
    const Point from = level.isOpen(wanted) ? wanted : level.heroStart();
    if (!level.grid().isOccupied(from.x, from.y) && level.isOpen(from)) return from;
    const std::optional<Point> found = level.nearestFreeCell(from);
    return found ? *found : from;
}

void liftHero(Level& level, Being& hero) {
    const Point at = hero.getPosition();
    if (level.grid().occupantAt(at) == &hero) level.grid().removeThing(at.x, at.y);
}

// Puts the hero on the cell LevelSession would choose for `wanted`; true when it
// stands there (a map whose every open cell is taken has no room for it).
bool setHero(Level& level, Being& hero, Point wanted) {
    liftHero(level, hero);
    const Point cell = heroCell(level, wanted);
    if (level.grid().placeThing(&hero, cell.x, cell.y) != 0) return false;
    FUZZ_CHECK(level.grid().occupantAt(cell) == &hero && hero.getPosition() == cell);
    return true;
}

void checkLayers(Level& level) {
    const std::size_t cells =
        static_cast<std::size_t>(level.width()) * static_cast<std::size_t>(level.height());
    const std::size_t drawables = level.graphics().drawableCount();
    for (const auto* layers : {&level.underLayers(), &level.overLayers()}) {
        for (const Level::LayerCells& layer : *layers) {
            FUZZ_CHECK(layer.size() == cells);
            for (std::uint32_t drawable : layer) FUZZ_CHECK(drawable < drawables);
        }
    }
    FUZZ_CHECK(level.isInside(level.heroStart()));
}

// Every drawable but "nothing" shows a picture at every clock value.
void advanceAnimations(Level& level) {
    TileGraphics& graphics = level.graphics();
    for (std::uint32_t nowMs :
         {0u, 1u, 999u, 86400000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        graphics.advance(nowMs);
        for (std::uint32_t d = 1; d < graphics.drawableCount(); ++d)
            FUZZ_CHECK(graphics.picture(d) != nullptr);
    }
}

// The clock as the game's runs: on from a second, across the wrap at 2^32.
void tickCharacters(Level& level) {
    for (std::uint32_t nowMs : {1000u, 1600u, 0xFFFFFF00u, 0xFFFFFFFFu, 500u}) {
        level.updateCharacters(nowMs);
        for (const std::unique_ptr<Character>& who : level.characters()) {
            const Point at = who->getPosition();
            // A character the map had no room for stands nowhere; any other
            // stands where the grid says it does.
            if (level.grid().occupantAt(at) == who.get()) FUZZ_CHECK(level.isInside(at));
        }
    }
}

// The window stays inside the map, and at its far edge when the hero is in the
// far corner of a map larger than the window.
void draw(LevelRenderer& renderer, Level& level, Being& hero, bool heroPlaced) {
    renderer.render(level, hero);
    const Point size = {level.width() * level.tileWidth(), level.height() * level.tileHeight()};
    const Point most = {size.x > LevelRenderer::VIEW_W ? size.x - LevelRenderer::VIEW_W : 0,
                        size.y > LevelRenderer::VIEW_H ? size.y - LevelRenderer::VIEW_H : 0};
    const Point camera = renderer.camera();
    FUZZ_CHECK(camera.x >= 0 && camera.x <= most.x && camera.y >= 0 && camera.y <= most.y);
    const Point corner = {level.width() - 1, level.height() - 1};
    if (heroPlaced && hero.getPosition() == corner) FUZZ_CHECK(camera == most);
}

}  // namespace

void enterPictureFolder() {
    if (!folder.empty()) return;
    useHeadlessLibrary();
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    folder = std::string(base) + "/tavo-fuzz-tmx-XXXXXX";
    if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) std::abort();
    std::atexit(removeFolder);
    if (mkdir("maps", 0700) != 0) std::abort();
    savePicture("maps/tiles.pcx", 128, 128, 16, false);
    savePicture("maps/tiles.png", 128, 128, 16, true);
    savePicture("maps/p.pcx", 16, 16, 16, false);
    savePicture("npc.pcx", 192, 16, 16, false);
}

bool buildable(const tmx::Map& map) {
    if (map.width > MAX_BUILT_SIDE || map.height > MAX_BUILT_SIDE) return false;
    std::int64_t cells = 0;
    for (const tmx::Layer& layer : map.layers)
        cells += static_cast<std::int64_t>(layer.tiles.gids.size());
    return cells <= MAX_BUILT_CELLS;
}

void runLevelChain(tmx::Map map) {
    static LevelRenderer renderer;  // one buffer for the whole run, as the game has
    FUZZ_CHECK(renderer.buffer() != nullptr);
    PALETTE fallback;
    get_palette(fallback);
    const LevelBuilder builder(fallback, HeroSheet{"npc.pcx", 16, 16});
    tmx::ReadError error;
    std::unique_ptr<Level> level = builder.build(std::move(map), error);
    if (!level) {
        FUZZ_CHECK(!error.file.empty() && !error.what.empty() && error.line >= 0);
        return;
    }
    checkLayers(*level);
    Being hero;
    hero.setFacing(DIR_DOWN);
    bool placed = setHero(*level, hero, Point{-1, -1});
    advanceAnimations(*level);
    tickCharacters(*level);
    draw(renderer, *level, hero, placed);
    placed = setHero(*level, hero, Point{level->width() - 1, level->height() - 1});
    draw(renderer, *level, hero, placed);
    liftHero(*level, hero);
}

}  // namespace tavofuzz
