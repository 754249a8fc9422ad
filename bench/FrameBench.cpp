// One frame of the game measured part by part, each part timed in alternation
// with the floor the library sets for it (see PairedTimer):
//   vs_library/...  our code (render passes, show, the whole frame body) against
//                   the same library calls with no engine around them
//   vs_memcpy/...   the library's floor against copying the same bytes
//   scaling/...     the render passes as occupants are added, against the floor
//   map_world/...   a frame of a map world whose layers have parallax, offsets and
//                   50% opacity, against the same draw_sprite/draw_trans_sprite
//                   calls made from a list (MapFloor)
// Each reports a_us, b_us (median time of one call of each side), a_fastest_us,
// b_fastest_us (the fastest call of each) and ratio (the median of the per-turn
// ratios a/b) with its quartiles ratio_p25, ratio_p75.
// scripts/bench.sh runs them and prints the table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "LibraryFloor.h"
#include "PairReport.h"
#include "PairedTimer.h"
#include "ScalingWorld.h"
#include "engine/FpsCounter.h"
#include "engine/GameEngine.h"
#include "engine/Timers.h"
#include "gfx/GFXSet.h"
#include "gfx/GraphicEngine.h"
#include "level/Level.h"
#include "level/LevelBuilder.h"
#include "level/LevelRenderer.h"
#include "player/Player.h"
#include "world/Being.h"
#include "world/Direction.h"
#include "world/Map.h"

namespace {

using namespace tavobench;

// Animation time that passes per measured frame: a phase (more than 125 ms)
// then spans four frames and a whole step about seventeen.
constexpr std::uint32_t TICKS_PER_FRAME = 40;
constexpr std::uint32_t TICKS_TO_END_A_PHASE = 200;

GraphicEngine& gameRenderer() { return *realEngine().getGraphicEngine(0); }
Being& gameHero() { return *realEngine().getPlayer(0)->getHero(); }

// As wide as the text of a running game.
constexpr const char* FPS_TEXT = "fps:999 II sec: 42";

// The floor draws from the engine's own sheets into the engine's own buffer, so
// both sides touch the same memory: with copies of the same pictures at other
// addresses the comparison moved by a few percent on its own, as the blit loop's
// speed depends on where its source and destination lie.
LibraryFloor& gameFloor() {
    static LibraryFloor floor(realEngine().getGfxSet(0)->getBitmap(),
                              realEngine().getGfxSet(1)->getBitmap(), gameRenderer().getBuffer(),
                              CELL_SIZE, CELL_SIZE);
    return floor;
}

// Ends a step left over by the walking benchmark, so "standing" really stands.
void settleHero() {
    while (gameHero().isMoving()) {
        setAnimTicks(getAnimTicks() + TICKS_TO_END_A_PHASE);
        gameRenderer().render();
    }
}

// What the floor draws for the game's world: every tile, then the hero.
void floorRender() {
    gameFloor().renderTiles();
    gameFloor().renderSprites(1);
}

void renderStanding(benchmark::State& state) {
    settleHero();
    GraphicEngine& renderer = gameRenderer();
    comparePair(
        state, [&] { renderer.render(); }, floorRender);
}

// The two passes apart: where our share of a render goes.
void tilesPass(benchmark::State& state) {
    GraphicEngine& renderer = gameRenderer();
    comparePair(
        state, [&] { renderer.renderTiles(); }, [] { gameFloor().renderTiles(); });
}

void occupantsPass(benchmark::State& state) {
    settleHero();
    GraphicEngine& renderer = gameRenderer();
    comparePair(
        state, [&] { renderer.renderOccupants(); }, [] { gameFloor().renderSprites(1); });
}

// A new step starts the moment the last one ends, so every frame draws a step
// in progress; the walk request is inside the timed part but costs a few
// nanoseconds once every seventeen frames.
void renderWalking(benchmark::State& state) {
    GraphicEngine& renderer = gameRenderer();
    Being& hero = gameHero();
    Map::Map* map = realEngine().getMap(0);
    std::int32_t direction = DIR_RIGHT;
    auto walkingFrame = [&] {
        if (!hero.isMoving()) {
            hero.walk(map, direction);
            direction = direction == DIR_RIGHT ? DIR_LEFT : DIR_RIGHT;
        }
        setAnimTicks(getAnimTicks() + TICKS_PER_FRAME);
        renderer.render();
    };
    comparePair(state, walkingFrame, floorRender);
    settleHero();
}

void show(benchmark::State& state) {
    GraphicEngine& renderer = gameRenderer();
    comparePair(
        state, [&] { renderer.showOnScreen(); }, [] { gameFloor().show(screen); });
}

// The whole body of one iteration of the game's loop with no key waiting; the
// fps text is up (as after the first second), so every frame draws it.
void frame(benchmark::State& state) {
    GameEngine& engine = realEngine();
    settleHero();
    FpsCounter fps(makecol(255, 100, 100));
    setFpsTick(1);
    comparePair(
        state, [&] { engine.runFrame(fps); }, [] { gameFloor().frame(screen, FPS_TEXT); });
}

// A copy of `size` bytes, the least any drawing of them could cost.
class ByteCopy {
  public:
    explicit ByteCopy(std::size_t size) : from(size, 1), to(size, 0) {}
    void operator()() {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }

  private:
    std::vector<unsigned char> from;
    std::vector<unsigned char> to;
};

void renderVsMemcpy(benchmark::State& state) {
    gameFloor();
    ByteCopy copy(std::size_t{WORLD_COLUMNS * CELL_SIZE} * WORLD_ROWS * CELL_SIZE);
    comparePair(state, floorRender, copy);
}

void showVsMemcpy(benchmark::State& state) {
    gameFloor();
    ByteCopy copy(std::size_t{2 * WORLD_COLUMNS * CELL_SIZE} * 2 * WORLD_ROWS * CELL_SIZE);
    comparePair(
        state, [] { gameFloor().show(screen); }, copy);
}

struct Scale {
    const char* name;
    OccupantKind kind;
    const char* sheet;
    int frameH;
    std::vector<std::int64_t> counts;
};

const Scale SCALES[] = {
    {"things", OccupantKind::Things, "npc.pcx", 16, {0, 1, 70, 280}},
    {"beings", OccupantKind::Beings, "npc.pcx", 16, {0, 1, 70, 280}},
    {"tall_beings", OccupantKind::Beings, "npc_tall.pcx", 32, {1, 280}},
};

void scaling(benchmark::State& state, const Scale* scale) {
    startHeadless();
    const int count = static_cast<int>(state.range(0));
    ScalingWorld world(scale->kind, count, scale->sheet, CELL_SIZE, scale->frameH);
    GraphicEngine& renderer = world.renderer();
    LibraryFloor floor(world.tileSheet(), world.spriteSheet(), renderer.getBuffer(), CELL_SIZE,
                       scale->frameH);
    auto floorPass = [&] {
        floor.renderTiles();
        if (scale->kind == OccupantKind::Beings) {
            floor.renderSprites(count);
        } else {
            floor.renderDiscs(count);
        }
    };
    comparePair(
        state, [&] { renderer.render(); }, floorPass);
}

// A 64 x 48 map of 16-pixel cells: ground, a layer at half the camera's speed
// moved by (7, 5) with a tile on every other cell, the hero, and a mist at 50%
// moved by (3, -4) over every cell.
constexpr int MAP_COLUMNS = 64;
constexpr int MAP_ROWS = 48;

struct MapWorld {
    std::unique_ptr<Level> level;
    Being hero;
    LevelRenderer renderer;
    MapFloor floor;
};

tmx::Layer mapLayer(const char* name, std::uint32_t (*gidOf)(std::size_t)) {
    tmx::Layer layer;
    layer.name = name;
    layer.tiles.gids.resize(std::size_t{MAP_COLUMNS} * MAP_ROWS);
    for (std::size_t i = 0; i < layer.tiles.gids.size(); ++i) layer.tiles.gids[i] = gidOf(i);
    return layer;
}

tmx::Map benchMap() {
    tmx::Map map;
    map.path = "bench.tmx";
    map.width = MAP_COLUMNS;
    map.height = MAP_ROWS;
    map.tileWidth = map.tileHeight = CELL_SIZE;
    tmx::Tileset tiles;
    tiles.name = "tilepal";
    tiles.tileWidth = tiles.tileHeight = CELL_SIZE;
    tiles.columns = 8;
    tiles.tileCount = 32;
    tiles.image.source = runDirectory() + "/tilepal.pcx";
    map.tilesets.push_back(tiles);
    map.layers.push_back(mapLayer(
        "ground", [](std::size_t i) { return static_cast<std::uint32_t>(1 + i * 7 % 32); }));
    tmx::Layer far = mapLayer("far", [](std::size_t i) { return i % 2 ? 6u : 0u; });
    far.parallaxX = far.parallaxY = 0.5;
    far.offsetX = 7;
    far.offsetY = 5;
    map.layers.push_back(far);
    tmx::Layer people;
    people.kind = tmx::Layer::Kind::Objects;
    tmx::Object hero;
    hero.name = "hero";
    hero.isPoint = true;
    hero.x = MAP_COLUMNS / 2 * CELL_SIZE + 1;
    hero.y = MAP_ROWS / 2 * CELL_SIZE + 1;
    people.objects.objects.push_back(hero);
    map.layers.push_back(people);
    tmx::Layer mist = mapLayer("mist", [](std::size_t) { return 9u; });
    mist.opacity = 0.5;
    mist.offsetX = 3;
    mist.offsetY = -4;
    map.layers.push_back(mist);
    return map;
}

// The draws of one tile layer whose map pixel (0, 0) lies at (ox, oy) of the
// window: every cell whose picture meets the window, row by row.
void listCells(const Level& level, const DrawLayer& layer, int ox, int oy,
               std::vector<LibraryDraw>& draws) {
    for (int row = 0; row < level.height(); ++row) {
        for (int col = 0; col < level.width(); ++col) {
            const std::uint32_t drawable = layer.cells[row * level.width() + col];
            BITMAP* p = level.graphics().picture(drawable);
            if (!p) continue;
            const int x = ox + col * CELL_SIZE;
            const int y = oy + (row + 1) * CELL_SIZE - p->h;
            if (x + p->w <= 0 || y + p->h <= 0 || x >= LevelRenderer::VIEW_W ||
                y >= LevelRenderer::VIEW_H)
                continue;
            draws.push_back(LibraryDraw{p, x, y, const_cast<COLOR_MAP*>(layer.look)});
        }
    }
}

// The floor's list, from the level's own pictures and tables and a camera the
// renderer chose, with the parallax worked out here on its own.
void listFloor(MapWorld& world) {
    const Point cam = world.renderer.camera();
    const Level& level = *world.level;
    MapFloor& floor = world.floor;
    floor.buffer = world.renderer.buffer();
    for (const DrawLayer& layer : level.drawPlan()) {
        if (layer.kind == DrawLayer::Kind::Occupants) {
            floor.heroAt = floor.draws.size();
            const Point at = world.hero.getPosition();
            floor.hero = level.heroSprites()->getBitmap();
            floor.heroX = at.x * CELL_SIZE - cam.x;
            floor.heroY = at.y * CELL_SIZE - cam.y;
            continue;
        }
        if (layer.kind != DrawLayer::Kind::Tiles) continue;  // the map has no others to draw
        const double centreX = cam.x + LevelRenderer::VIEW_W / 2;
        const double centreY = cam.y + LevelRenderer::VIEW_H / 2;
        const int ox =
            static_cast<int>(std::lround(layer.offsetX - cam.x + (1 - layer.parallaxX) * centreX));
        const int oy =
            static_cast<int>(std::lround(layer.offsetY - cam.y + (1 - layer.parallaxY) * centreY));
        listCells(level, layer, ox, oy, floor.draws);
    }
}

MapWorld& mapWorld() {
    static std::unique_ptr<MapWorld> world = [] {
        startHeadless();
        auto made = std::make_unique<MapWorld>();
        PALETTE palette;
        get_palette(palette);
        tmx::ReadError error;
        made->level = LevelBuilder(palette, HeroSheet{}).build(benchMap(), error);
        if (!made->level) {
            std::fprintf(stderr, "bench_frame: %s\n", error.message().c_str());
            std::exit(1);
        }
        const Point start = made->level->heroStart();
        made->level->grid().placeThing(&made->hero, start.x, start.y);
        made->hero.setFacing(DIR_DOWN);
        made->renderer.render(*made->level, made->hero);
        listFloor(*made);
        // The two sides must draw the very same picture, or the ratio means nothing.
        BITMAP* buffer = made->renderer.buffer();
        BitmapPtr ours(create_bitmap_ex(8, buffer->w, buffer->h));
        blit(buffer, ours.get(), 0, 0, 0, 0, buffer->w, buffer->h);
        made->floor.render();
        for (int y = 0; y < buffer->h; ++y) {
            if (std::memcmp(ours->line[y], buffer->line[y], static_cast<std::size_t>(buffer->w))) {
                std::fprintf(stderr, "bench_frame: the map floor draws another picture\n");
                std::exit(1);
            }
        }
        return made;
    }();
    return *world;
}

void mapWorldVsLibrary(benchmark::State& state) {
    MapWorld& world = mapWorld();
    comparePair(
        state, [&] { world.renderer.render(*world.level, world.hero); },
        [&] { world.floor.render(); });
}

void registerAll() {
    auto add = [](const std::string& name, auto function, auto... extra) {
        benchmark::RegisterBenchmark(name.c_str(), function, extra...)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    };
    add("vs_library/render_standing", renderStanding);
    add("vs_library/render_walking", renderWalking);
    add("vs_library/tiles_pass", tilesPass);
    add("vs_library/occupants_pass", occupantsPass);
    add("vs_library/show", show);
    add("vs_library/frame", frame);
    add("map_world/render_vs_library", mapWorldVsLibrary);
    add("vs_memcpy/render", renderVsMemcpy);
    add("vs_memcpy/show", showVsMemcpy);
    for (const Scale& scale : SCALES) {
        const std::string name = "scaling/" + std::string(scale.name);
        auto* bench = benchmark::RegisterBenchmark(name.c_str(), scaling, &scale);
        for (std::int64_t count : scale.counts) bench->Arg(count);
        bench->UseManualTime()->Unit(benchmark::kMicrosecond);
    }
}

const bool registered = (registerAll(), true);

}  // namespace
