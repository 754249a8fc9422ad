// Runs frames headless for valgrind's callgrind (scripts/callgrind.sh):
//   frame_profile ours  [FRAMES]  the game's frame body (GameEngine::runFrame)
//   frame_profile floor [FRAMES]  the same library calls with no engine
// One frame runs first, outside profiledFrames, so first-use costs stay out of
// the count; callgrind collects inside profiledFrames only.
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BenchWorld.h"
#include "LibraryFloor.h"
#include "engine/FpsCounter.h"
#include "engine/GameEngine.h"
#include "engine/Timers.h"

namespace {

constexpr int DEFAULT_FRAMES = 1000;
constexpr const char* FPS_TEXT = "fps:999 II sec: 42";

// Named for callgrind's --toggle-collect; kept out of line so the name exists.
__attribute__((noinline)) void profiledFrames(GameEngine* engine, FpsCounter* fps,
                                              tavobench::LibraryFloor* floor, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (engine) {
            engine->runFrame(*fps);
        } else {
            floor->frame(screen, FPS_TEXT);
        }
    }
}

int usage() {
    std::fprintf(stderr, "usage: frame_profile ours|floor [FRAMES]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const bool ours = std::strcmp(argv[1], "ours") == 0;
    if (!ours && std::strcmp(argv[1], "floor") != 0) return usage();
    const int frames = argc > 2 ? std::atoi(argv[2]) : DEFAULT_FRAMES;
    if (frames <= 0) return usage();

    tavobench::startHeadless();
    if (ours) {
        GameEngine& engine = tavobench::realEngine();
        FpsCounter fps(makecol(255, 100, 100));
        setFpsTick(1);  // the text is up, as after the first second
        engine.runFrame(fps);
        profiledFrames(&engine, &fps, nullptr, frames);
    } else {
        tavobench::LibraryFloor floor("npc.pcx", tavobench::CELL_SIZE, tavobench::CELL_SIZE);
        floor.frame(screen, FPS_TEXT);
        profiledFrames(nullptr, nullptr, &floor, frames);
    }
    std::printf("%s: %d frames\n", argv[1], frames);
    return 0;
}
