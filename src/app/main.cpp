// Start-up and shut-down order: options (a bad one ends the run before any log
// or window is opened, and so does --check, which reads a map and ends), the
// stop watcher, logs, library and screen, engine (which builds the world and
// waits for a key), the frame loop until Esc or a stop request, then
// everything down again in reverse.
#include <allegro.h>

#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/LevelStart.h"
#include "app/MapCheck.h"
#include "app/StatusLine.h"
#include "app/StopWatcher.h"
#include "app/VideoSystem.h"
#include "engine/GameEngine.h"
#include "log/Logs.h"

namespace {

constexpr int EXIT_USAGE = 2;

void runGame(const LaunchOptions& options, StopWatcher& stops) {
    VideoSystem video(GFX_AUTODETECT_WINDOWED, 640, 480, 8);
    stops.watchWindow();
    printStatusLine("Allegro Initialized", makecol(255, 255, 0));
    GameEngine engine;
    statusLine = 0;  // the next line lands over "Allegro Initialized"
    printStatusLine("GameEngine Initialized", makecol(255, 255, 0));
    engine.setFrameLimit(options.frameLimit());
    engine.run();
    textout_ex(screen, font, "GameEngine Loop Ended", 10, statusLine * 10, makecol(255, 255, 0), 0);
    stops.unwatchWindow();  // the close button's callback goes before the library
}  // the engine goes first, then the library

}  // namespace

// 0 after Esc or the close button; 128 + the signal after a stop signal; 2 for
// a bad option or a map that cannot be read. --check: 0 or 2 (app/MapCheck.h).
int main(int argc, char** argv) {
    LaunchOptions options;
    std::string error;
    if (!CommandLine::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "tavo: %s\n%s", error.c_str(), CommandLine::usage());
        return EXIT_USAGE;
    }
    if (options.help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(CommandLine::versionText(), stdout);
        return 0;
    }
    if (!options.checkPath.empty()) return checkMap(options);
    StopWatcher stops;  // the signals are blocked before any thread starts
    openGameLog();
    openErrorLog();
    int status = 0;
    if (options.mapPath.empty()) {
        runGame(options, stops);
    } else {
        status = playLevel(options, stops);
    }
    closeGameLog();
    closeErrorLog();
    return status != 0 ? status : StopWatcher::exitStatus();
}
END_OF_MAIN()
