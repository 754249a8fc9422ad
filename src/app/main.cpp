// Start-up and shut-down order: the stop watcher, logs, library and screen,
// engine (which builds the world and waits for a key), the frame loop until Esc
// or a stop request, then everything down again in reverse.
#include <allegro.h>

#include "app/StatusLine.h"
#include "app/StopWatcher.h"
#include "app/VideoSystem.h"
#include "engine/GameEngine.h"
#include "log/Logs.h"

namespace {

void runGame(StopWatcher& stops) {
    VideoSystem video(GFX_AUTODETECT_WINDOWED, 640, 480, 8);
    stops.watchWindow();
    printStatusLine("Allegro Initialized", makecol(255, 255, 0));
    GameEngine engine;
    statusLine = 0;  // the next line lands over "Allegro Initialized"
    printStatusLine("GameEngine Initialized", makecol(255, 255, 0));
    engine.run();
    textout_ex(screen, font, "GameEngine Loop Ended", 10, statusLine * 10, makecol(255, 255, 0), 0);
    stops.unwatchWindow();  // no key press may be simulated once the library goes
}  // the engine goes first, then the library

}  // namespace

// 0 after Esc or the close button; 128 + the signal after a stop signal.
int main() {
    StopWatcher stops;  // first: the signals are blocked before any thread starts
    openGameLog();
    openErrorLog();
    runGame(stops);
    closeGameLog();
    closeErrorLog();
    return StopWatcher::exitStatus();
}
END_OF_MAIN()
