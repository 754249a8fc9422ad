/*
 * Prepares the process for measuring: the library without a display first, then one shared engine
 * on top of it. realEngine calls startHeadless itself, so callers may start with either, and later
 * calls reuse the first result. A setup check that fails ends the process with status 2.
 */
#include "BenchWorld.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/GameEngine.h"

#ifndef TAVO_BENCH_RUN_DIR
#define TAVO_BENCH_RUN_DIR "run"
#endif

namespace tavobench {
namespace {

[[noreturn]] void giveUp(const char* what, const std::string& detail) {
    std::fprintf(stderr, "bench: %s: %s\n", what, detail.c_str());
    std::exit(2);
}

// Reports success, 0 as in Allegro's own installers, but starts nothing.
int installNoTimer(void (*)(), int) { return 0; }

}  // namespace

std::string runDirectory() {
    const char* fromEnvironment = std::getenv("TAVO_RUN_DIR");
    // A variable set to an empty string counts as unset.
    return fromEnvironment && *fromEnvironment ? fromEnvironment : TAVO_BENCH_RUN_DIR;
}

void startHeadless() {
    static bool started = false;
    if (started) return;
    started = true;
    const std::string dir = runDirectory();
    if (chdir(dir.c_str()) != 0) giveUp("cannot enter the run folder", dir);
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) giveUp("no library", allegro_error);
    // Comes before the load and the create below, which both take this depth.
    set_color_depth(8);
    PALETTE palette;
    BITMAP* picture = load_bitmap("colorpal.pcx", palette);
    if (!picture) giveUp("cannot load colorpal.pcx from", dir);
    destroy_bitmap(picture);
    set_palette(palette);
    screen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!screen) giveUp("no memory for", "the screen bitmap");
    clear_to_color(screen, 0);
}

GameEngine& realEngine() {
    startHeadless();
    static GameEngine* engine = [] {
        // Set before the constructor runs, so construction already sees the stub.
        GameEngine::timerInstaller = installNoTimer;
        return new GameEngine();  // lives as long as the process, like the game's
    }();
    return *engine;
}

}  // namespace tavobench
