// Start-up and shut-down order: logs, library and screen, engine (which builds
// the world and waits for a key), the frame loop until Esc, then everything
// down again in reverse.
#include <allegro.h>

#include "app/StatusLine.h"
#include "app/VideoSystem.h"
#include "engine/GameEngine.h"
#include "log/Logs.h"

namespace {

void runGame() {
    VideoSystem video(GFX_AUTODETECT_WINDOWED, 640, 480, 8);
    printStatusLine("Allegro Initialized", makecol(255, 255, 0));
    GameEngine engine;
    statusLine = 0;  // the next line lands over "Allegro Initialized"
    printStatusLine("GameEngine Initialized", makecol(255, 255, 0));
    engine.run();
    textout_ex(screen, font, "GameEngine Loop Ended", 10, statusLine * 10, makecol(255, 255, 0), 0);
}  // the engine goes first, then the library

}  // namespace

int main() {
    openGameLog();
    openErrorLog();
    runGame();
    closeGameLog();
    closeErrorLog();
    return 0;
}
END_OF_MAIN()
