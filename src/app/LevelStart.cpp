#include "app/LevelStart.h"

#include <allegro.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/KeyWait.h"
#include "app/SavedStart.h"
#include "app/StatusLine.h"
#include "app/StopWatcher.h"
#include "app/VideoSystem.h"
#include "engine/GameConfig.h"
#include "engine/GameEngine.h"
#include "level/LevelLoader.h"
#include "log/Logs.h"
#include "save/SavePaths.h"
#include "script/ScriptCheck.h"
#include "session/LevelSession.h"

namespace {

constexpr int LOADED_TEXT_SIZE = 256;

// The status lines the loaded files may take: the 480-pixel screen holds 48 lines
// of 10 pixels, and the lines before and after the list need some of them.
constexpr std::size_t MAX_FILE_LINES = 40;

HeroSheet heroSheetFromGameIni() {
    GameConfig config;
    std::ifstream ini("game.ini");
    readGameConfig(ini, gameLog, config);
    return HeroSheet{config.spriteSheet, config.frameWidth, config.frameHeight};
}

// Different on every run without --seed, as wandering people are in a real game.
std::uint32_t seedFromClock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

// A line per file while they fit on the screen above the key prompt; a map made
// of more pictures than that (an image collection of a picture per tile) ends
// the list with a count, so the prompt stays on the screen.
void printLoadedFiles(const Level& level) {
    char text[LOADED_TEXT_SIZE];
    const std::vector<std::string>& files = level.files();
    const std::size_t shown = files.size() <= MAX_FILE_LINES ? files.size() : MAX_FILE_LINES - 1;
    for (std::size_t i = 0; i < shown; ++i) {
        std::snprintf(text, sizeof text, "\"%s\" loaded", files[i].c_str());
        printStatusLine(text, makecol(255, 255, 255));
    }
    if (shown < files.size()) {
        std::snprintf(text, sizeof text, "%zu more files loaded", files.size() - shown);
        printStatusLine(text, makecol(255, 255, 255));
    }
}

// The start-up's last lines: why a save that is there could not be used, then the
// key prompt. The saved world when the player continues it, else null (a new game).
std::unique_ptr<LevelSession> chooseStart(SavedStart& saved) {
    for (const std::string& why : saved.refusals()) {
        errorLog << "Save not loaded: " << why << std::endl;
        printStatusLine(("Save not loaded: " + why).c_str(), makecol(255, 80, 80));
    }
    if (!saved.canContinue()) {
        printStatusLine("Press a key to start", makecol(255, 255, 0));
        waitForKeyOrStop();
        return nullptr;
    }
    printStatusLine("Press Enter to continue, N for a new game", makecol(255, 255, 0));
    while (true) {
        const int scancode = readKeyOrStop() >> 8;
        if (scancode == 0 || scancode == KEY_N)
            return nullptr;  // a stop: the new game ends at once
        if (scancode == KEY_ENTER || scancode == KEY_ENTER_PAD) return saved.take();
    }
}

// Everything between the window opening and closing; the exit status.
int playLoadedLevel(const LaunchOptions& options) {
    printStatusLine("Allegro Initialized", makecol(255, 255, 0));
    LevelLoader loader(startupPalette, heroSheetFromGameIni());
    loader.setSeed(options.hasSeed ? options.seed : seedFromClock());
    tmx::ReadError error;
    std::unique_ptr<Level> level = loader.load(options.mapPath, error);
    std::string scriptError;
    if (level && !level->scriptPath().empty() &&
        !ScriptCheck::load(level->scriptPath(), scriptError)) {
        error = tmx::ReadError{options.mapPath, 0, "its script does not load: " + scriptError};
        level.reset();
    }
    if (!level) {
        std::fprintf(stderr, "tavo: %s\n", error.message().c_str());
        errorLog << "Map not loaded: " << error.message() << std::endl;
        return 2;
    }
    printLoadedFiles(*level);
    const std::string saveFile =
        options.savePath.empty() ? SavePaths::defaultFile(options.mapPath) : options.savePath;
    SavedStart saved(loader, options.mapPath, saveFile);
    std::unique_ptr<LevelSession> session = chooseStart(saved);
    if (!session)
        session = std::make_unique<LevelSession>(std::move(level), loader, options.mapPath);
    session->useSaveFile(saveFile, options.mapPath);
    clear_bitmap(screen);
    session->begin();
    GameEngine engine(std::move(session));
    engine.setFrameLimit(options.frameLimit());
    gameLog << "Map " << options.mapPath << " started" << std::endl;
    engine.run();
    textout_ex(screen, font, "GameEngine Loop Ended", 10, 10, makecol(255, 255, 0), 0);
    return 0;
}

}  // namespace

int playLevel(const LaunchOptions& options, StopWatcher& stops) {
    VideoSystem video(GFX_AUTODETECT_WINDOWED, 640, 480, 8);
    stops.watchWindow();
    const int status = playLoadedLevel(options);
    stops.unwatchWindow();  // the close button's callback goes before the library
    return status;
}
