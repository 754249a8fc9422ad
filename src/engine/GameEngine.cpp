#include "engine/GameEngine.h"

#include <allegro.h>

#include "engine/FieldScene.h"
#include "engine/FramePacer.h"
#include "engine/StopRequest.h"
#include "engine/Timers.h"
#include "gfx/GFXSet.h"
#include "gfx/GraphicEngine.h"
#include "log/Logs.h"
#include "player/Player.h"
#include "world/Map.h"

GameEngine* Tormaly = nullptr;
std::int32_t engineCount = 0;

GameEngine::TimerInstaller GameEngine::timerInstaller = [](void (*proc)(), int milliseconds) {
    return install_int(proc, milliseconds);
};

namespace {

// Deletes the entries last first, then the array; the count ends at 0.
template <typename T>
void releaseTable(T**& table, std::int32_t& count) {
    if (!table) return;
    while (count > 0) {
        --count;
        delete table[count];
    }
    delete[] table;
    table = nullptr;
}

}  // namespace

int postEngineMessage(std::uint32_t type, std::int32_t param, void* context, void* subject) {
    if (!Tormaly) return -1;
    Message m = {type, param, context, subject};
    return Tormaly->postMessage(m);
}

GameEngine::GameEngine() {
    registerEngine();
    PseudoLoadGame();
    scene = std::make_unique<FieldScene>(*this);
    installTimers();
}

GameEngine::GameEngine(std::unique_ptr<Scene> world) : scene(std::move(world)) {
    registerEngine();
    installTimers();
}

void GameEngine::registerEngine() {
    ++engineCount;
    if (engineCount == 1 && Tormaly == nullptr) {
        Tormaly = this;
    } else {
        errorLog << "GameEngine::GameEngine Attemp to reset Tormaly pointer blocked" << std::endl;
    }
}

GameEngine::~GameEngine() {
    // Cleared first: from here on postEngineMessage finds no engine instead of
    // one that is half torn down.
    const bool named = Tormaly == this;
    if (named) Tormaly = nullptr;
    releaseTables();
    if (!named) {
        errorLog << "GameEngine::~GameEngine  Tormaly = " << static_cast<void*>(Tormaly)
                 << " || this = " << static_cast<void*>(this);
    }
}

void GameEngine::installTimers() {
    if (timerInstaller(animTIMER, 1) < 0) {
        errorLog << "install_int( animTIMER, 1 ) FAILED!!" << std::endl;
    } else {
        setAnimTicks(0);
    }
    if (timerInstaller(fpsTIMER, 1000) < 0) {
        errorLog << "install_int( fpsTIMER, 1000 ) FAILED!!" << std::endl;
    }
}

// Maps go first (they only borrow their occupants), then the sets, the
// renderers, and last the players, which delete their heroes.
int GameEngine::releaseTables() {
    releaseTable(maps, mapCount);
    releaseTable(gfxSets, gfxSetCount);
    releaseTable(graphicEngines, graphicEngineCount);
    releaseTable(players, playerCount);
    return 0;
}

int GameEngine::run() {
    FpsCounter fps(makecol(255, 100, 100));
    if (!scene->paintsUnderFpsText()) fps.clearWhatAShorterTextLeaves();
    FramePacer pacer(frameLimit);
    running = true;
    while (running) {
        if (isStopRequested()) {
            running = false;
            return ENDED_BY_REQUEST;
        }
        runFrame(fps);
        pacer.wait();
    }
    return ENDED_BY_ESC;
}

void GameEngine::runFrame(FpsCounter& fps) {
    pollKeyboard();     // at most one key; Esc clears `running`, the frame still ends
    dispatchMessage();  // at most one message reaches the world
    scene->update(getAnimTicks());
    renderAll();  // the scene into its buffers
    showAll();    // those buffers at 2x onto the screen
    fps.frameDone(screen);
}

int GameEngine::renderAll() {
    scene->draw();
    return 0;
}

int GameEngine::showAll() {
    scene->show();
    return 0;
}
