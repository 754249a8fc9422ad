// One frame of the game measured part by part, each part timed in alternation
// with the floor the library sets for it (see PairedTimer):
//   vs_library/...  our code (render passes, show, the whole frame body) against
//                   the same library calls with no engine around them
//   vs_memcpy/...   the library's floor against copying the same bytes
//   scaling/...     the render passes as occupants are added, against the floor
// Each reports a_us, b_us (median time of one call of each side), a_fastest_us,
// b_fastest_us (the fastest call of each) and ratio (the median of the per-turn
// ratios a/b) with its quartiles ratio_p25, ratio_p75.
// scripts/bench.sh runs them and prints the table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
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
