#include "app/MapCheck.h"

#include <allegro.h>

#include <cstdio>
#include <fstream>
#include <ostream>

#include "app/HeadlessLibrary.h"
#include "app/StatusLine.h"
#include "app/VideoSystem.h"
#include "app/WorldCheck.h"
#include "engine/GameConfig.h"

namespace {

constexpr int CHECK_FAULT = 2;
constexpr int NO_LIBRARY = 1;

// game.ini as the game reads it, but nothing echoed: a check writes no log.
HeroSheet heroSheetFromGameIni() {
    GameConfig config;
    std::ifstream ini("game.ini");
    std::ostream nowhere(nullptr);
    readGameConfig(ini, nowhere, config);
    return HeroSheet{config.spriteSheet, config.frameWidth, config.frameHeight};
}

}  // namespace

int checkMap(const LaunchOptions& options) {
    HeadlessLibrary library;
    if (!library.isUp()) {
        std::fprintf(stderr, "tavo: the graphics library did not start: %s\n", library.error());
        return NO_LIBRARY;
    }
    // The palette the window would start with: a map without one of its own falls back to it.
    VideoSystem::loadStartupPalette("colorpal.pcx");
    set_palette(startupPalette);
    LevelLoader loader(startupPalette, heroSheetFromGameIni());
    loader.setSeed(options.seed);
    WorldCheck check(std::move(loader));
    tmx::ReadError fault;
    const bool good = check.run(options.checkPath, fault);
    for (const std::string& warning : check.warnings())
        std::fprintf(stderr, "%s\n", warning.c_str());
    std::fflush(stderr);  // the warnings come before the verdict wherever both streams go
    if (!good) {
        std::fprintf(stderr, "%s\n", fault.message().c_str());
        return CHECK_FAULT;
    }
    std::printf("%s: ok\n", options.checkPath.c_str());
    return 0;
}
