// 500 wandering characters on a 256x256 map of 4 layers, 100 of them round the
// hero so that the window shows a crowd, the rest spread over the map. Each pair
// timed turn by turn (PairedTimer):
//   characters/update_vs_render   updateCharacters (every animation, every step
//                                 decided and delivered) against the render of the
//                                 same frame; share = update / (update + render),
//                                 the characters' part of a whole frame
//   characters/frame_vs_library   the frame body (update + render) against the
//                                 library calls the render makes (clear, one
//                                 draw_sprite per visible cell and layer, one
//                                 masked_blit per visible being), from a prepared list
// scripts/bench.sh can run bench_characters beside bench_level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "PairReport.h"
#include "PairedTimer.h"
#include "engine/Timers.h"
#include "gfx/SpriteSet.h"
#include "level/LevelBuilder.h"
#include "level/LevelRenderer.h"
#include "world/Being.h"
#include "world/Direction.h"

namespace {

using namespace tavobench;

constexpr int SIDE = 256;
constexpr int LAYERS = 4;
constexpr int CHARACTERS = 500;
constexpr int NEAR_HERO = 100;
constexpr std::uint32_t MS_PER_FRAME = 16;

tmx::Object wanderer(int i) {
    const bool near = i < NEAR_HERO;
    const int x = near ? 120 + i % 17 : (i * 37 + 11) % SIDE;
    const int y = near ? 122 + i / 17 : (i * 91 + 5) % SIDE;
    tmx::Object o;
    o.id = i + 2;
    o.name = "n" + std::to_string(i);
    o.type = "npc";
    o.isPoint = true;
    o.x = x * 16 + 8;
    o.y = y * 16 + 8;
    o.properties.items = {{"move", "string", "wander"}};  // every 1500 ms, radius 3
    return o;
}

tmx::Map crowdedMap() {
    tmx::Map map;
    map.path = "characters-bench.tmx";
    map.width = map.height = SIDE;
    map.tileWidth = map.tileHeight = 16;
    tmx::Tileset tiles;
    tiles.name = "t";
    tiles.tileWidth = tiles.tileHeight = 16;
    tiles.tileCount = 32;
    tiles.columns = 8;
    tiles.image.source = runDirectory() + "/tilepal.pcx";
    map.tilesets.push_back(tiles);
    for (int layer = 0; layer < LAYERS; ++layer) {
        tmx::Layer l;
        l.name = "l" + std::to_string(layer);
        for (std::size_t i = 0; i < std::size_t{SIDE} * SIDE; ++i)
            l.tiles.gids.push_back(static_cast<std::uint32_t>(1 + (i * 7 + layer * 3) % 32));
        map.layers.push_back(std::move(l));
        if (layer != 1) continue;
        tmx::Layer people;
        people.kind = tmx::Layer::Kind::Objects;
        tmx::Object hero;
        hero.name = "hero";
        hero.isPoint = true;
        hero.x = hero.y = SIDE / 2 * 16 + 8;
        people.objects.objects.push_back(hero);
        for (int i = 0; i < CHARACTERS; ++i) people.objects.objects.push_back(wanderer(i));
        map.layers.push_back(std::move(people));
    }
    return map;
}

struct World {
    std::unique_ptr<Level> level;
    Being hero;
    LevelRenderer renderer;
    std::uint32_t now = 1000;

    void update() {
        now += MS_PER_FRAME;
        setAnimTicks(now);
        level->updateCharacters(now);
    }
    void render() { renderer.render(*level, hero); }
};

World& world() {
    static std::unique_ptr<World> made;
    if (made) return *made;
    startHeadless();
    made = std::make_unique<World>();
    const LevelBuilder builder(desktop_palette, HeroSheet{});
    tmx::ReadError error;
    made->level = builder.build(crowdedMap(), error);
    if (!made->level) {
        std::fprintf(stderr, "bench_characters: %s\n", error.message().c_str());
        std::exit(1);
    }
    const Point start = made->level->heroStart();
    made->level->grid().placeThing(&made->hero, start.x, start.y);
    made->hero.setFacing(DIR_DOWN);
    for (int i = 0; i < 200; ++i) made->update();  // every wanderer under way
    return *made;
}

struct Blit {
    BITMAP* picture;
    int sourceX, x, y;
};

// The library calls one render of the world makes, listed once from a frame.
class Floor {
  public:
    explicit Floor(World& w) : buffer(w.renderer.buffer()) {
        w.render();
        const Point cam = w.renderer.camera();
        Level& level = *w.level;
        for (const Level::LayerCells& layer : level.underLayers()) addLayer(level, layer, cam);
        addBeings(w, cam);
        for (const Level::LayerCells& layer : level.overLayers()) addLayer(level, layer, cam);
    }
    void render() const {
        clear_bitmap(buffer);
        acquire_bitmap(buffer);
        for (const Blit& b : tiles) draw_sprite(buffer, b.picture, b.x, b.y);
        for (const Blit& b : beings) masked_blit(b.picture, buffer, b.sourceX, 0, b.x, b.y, 16, 16);
        release_bitmap(buffer);
    }
    std::size_t beingCount() const { return beings.size(); }

  private:
    void addLayer(Level& level, const Level::LayerCells& layer, Point cam) {
        for (int row = cam.y / 16; row < std::min(level.height(), (cam.y + 224 + 15) / 16); ++row)
            for (int col = cam.x / 16; col < std::min(level.width(), (cam.x + 320 + 15) / 16);
                 ++col) {
                BITMAP* p = level.graphics().picture(layer[row * level.width() + col]);
                if (p) tiles.push_back(Blit{p, 0, col * 16 - cam.x, row * 16 - cam.y});
            }
    }
    // The same rows and columns drawOccupants visits: one more on each side.
    void addBeings(World& w, Point cam) {
        Level& level = *w.level;
        for (int row = std::max(0, cam.y / 16 - 1);
             row < std::min(level.height(), (cam.y + 224 + 15) / 16 + 1); ++row)
            for (int col = std::max(0, cam.x / 16 - 1);
                 col < std::min(level.width(), (cam.x + 320 + 15) / 16 + 1); ++col) {
                Thing* thing = level.grid().occupantAt(col, row);
                if (!thing) continue;
                beings.push_back(Blit{level.heroSprites()->getBitmap(), 7 * 16, col * 16 - cam.x,
                                      row * 16 - cam.y});
            }
    }

    BITMAP* buffer;
    std::vector<Blit> tiles;
    std::vector<Blit> beings;
};

void updateVsRender(benchmark::State& state) {
    World& w = world();
    const PairSummary s = comparePair(
        state, [&] { w.update(); }, [&] { w.render(); });
    state.counters["share"] = s.aMicros / (s.aMicros + s.bMicros);
}

void frameVsLibrary(benchmark::State& state) {
    World& w = world();
    const Floor floor(w);
    comparePair(
        state,
        [&] {
            w.update();
            w.render();
        },
        [&] { floor.render(); });
    state.counters["beings_drawn"] = static_cast<double>(floor.beingCount());
}

}  // namespace

BENCHMARK(updateVsRender)->Name("characters/update_vs_render")->UseManualTime();
BENCHMARK(frameVsLibrary)->Name("characters/frame_vs_library")->UseManualTime();
