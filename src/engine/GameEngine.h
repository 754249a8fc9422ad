#pragma once
// The one object that holds the running world: four owned tables (maps, graphic
// sets, renderers, players), the message queue between keyboard and world, the
// two timers and the frame loop. The tables are plain arrays of owned pointers
// with counts so that teardown order is explicit: maps, sets, renderers, players.
// The loop drives one Scene (engine/Scene.h): the built-in field made of those
// tables (FieldScene), or a map world given at construction, which leaves them empty.
// [main thread only] The timers it installs run on the library's timer thread and
// touch only the counters in engine/Timers.h.
#include <cstdint>
#include <memory>

#include "engine/FpsCounter.h"
#include "msg/Message.h"
#include "msg/MessageQueue.h"

namespace Map {
class Map;
}
class GFXSet;
class GraphicEngine;
class Player;
class Scene;

class GameEngine;
extern GameEngine* Tormaly;       // the one engine: set by the first, cleared when it dies
extern std::int32_t engineCount;  // constructions so far

// Posts to the engine Tormaly names: 0, -1 no engine, -2 queue full.
int postEngineMessage(std::uint32_t type, std::int32_t param, void* context, void* subject);

class GameEngine {
  public:
    GameEngine();  // builds the world (waits for a key), installs the timers
    // Plays another scene (a map world) instead of the built-in field: no tables,
    // no key wait (the scene is ready). Takes the scene.
    explicit GameEngine(std::unique_ptr<Scene> world);
    virtual ~GameEngine();
    GameEngine(const GameEngine&) = delete;
    GameEngine& operator=(const GameEngine&) = delete;

    static constexpr int ENDED_BY_ESC = 0;
    static constexpr int ENDED_BY_REQUEST = 1;  // a stop signal or the close button
    // The frame loop, until Esc or a stop request (engine/StopRequest.h), which is
    // read before every frame. ENDED_BY_ESC or ENDED_BY_REQUEST.
    int run();
    // At most `framesPerSecond` frames a second from the next run(); 0: no limit.
    void setFrameLimit(std::int32_t framesPerSecond) { frameLimit = framesPerSecond; }
    int renderAll();
    int showAll();
    int releaseTables();
    void PseudoLoadGame();

    int pollKeyboard();           // at most one key per frame
    int handleKey(int key);       // what pollKeyboard does with the key it read
    int dispatchMessage();        // at most one message per frame
    int postMessage(Message& m);  // 0, or -2 when the queue is full

    // How the timers are installed: install_int, or a stand-in where the library
    // has no timer (tests run without a display).
    using TimerInstaller = int (*)(void (*proc)(), int milliseconds);
    static TimerInstaller timerInstaller;

    // One pass of the loop: key, one message, render, show, fps text.
    void runFrame(FpsCounter& fps);

    bool isRunning() const { return running; }
    MessageQueue::MessageQueue& getQueue() { return queue; }
    const Message& getCurrentMessage() const { return currentMessage; }
    std::int32_t getMapCount() const { return mapCount; }
    std::int32_t getPlayerCount() const { return playerCount; }
    std::int32_t getGfxSetCount() const { return gfxSetCount; }
    std::int32_t getGraphicEngineCount() const { return graphicEngineCount; }
    Map::Map* getMap(int i) const { return maps ? maps[i] : nullptr; }
    GFXSet* getGfxSet(int i) const { return gfxSets ? gfxSets[i] : nullptr; }
    GraphicEngine* getGraphicEngine(int i) const {
        return graphicEngines ? graphicEngines[i] : nullptr;
    }
    Player* getPlayer(int i) const { return players ? players[i] : nullptr; }
    Scene& getScene() const { return *scene; }

  private:
    void installTimers();
    void handleFixedKey(int key);
    void registerEngine();
    void queueArrowMove(int key, std::int32_t direction);
    void queueCharacter(int key);

    bool running = false;
    MessageQueue::MessageQueue queue;
    Message currentMessage = NULL_MESSAGE;
    std::int32_t mapCount = 0;
    std::int32_t playerCount = 0;
    std::int32_t gfxSetCount = 0;
    std::int32_t graphicEngineCount = 0;
    Map::Map** maps = nullptr;
    GFXSet** gfxSets = nullptr;
    GraphicEngine** graphicEngines = nullptr;
    Player** players = nullptr;
    std::int32_t frameLimit = 0;
    std::unique_ptr<Scene> scene;  // owned: the built-in field, or the world it was given
};
