#pragma once
// A map world while it runs: the level shown, the hero walking on it, the
// renderer, and the watch on the level's files. When a file changes the map is
// read again; a good read replaces the level (the hero keeps its cell when it is
// still inside and open, else goes to the start), a bad one leaves the running
// level alone and shows why in the top rows of the screen and in the error log
// until a good file arrives.
// Owns the level, the hero and the renderer; the loader is its own copy.
// [main thread only]
#include <cstdint>
#include <memory>
#include <string>

#include "level/FileWatcher.h"
#include "level/Level.h"
#include "level/LevelLoader.h"
#include "level/LevelRenderer.h"
#include "world/Being.h"

class LevelSession {
  public:
    static constexpr std::uint32_t WATCH_INTERVAL_MS = 250;
    static constexpr int MESSAGE_ROWS = 4;      // text rows of 8 pixels above the picture
    static constexpr int MESSAGE_COLUMNS = 59;  // left of the fps text

    LevelSession(std::unique_ptr<Level> level, LevelLoader loader, std::string path);
    ~LevelSession();  // logs "hero @ (x,y)" like the built-in world's player
    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;

    Map::Map* currentMap() { return &level->grid(); }
    Level& currentLevel() { return *level; }
    Being& hero() { return *walker; }
    const std::string& errorText() const { return problem; }

    // Once per frame, before drawing: animations, and every WATCH_INTERVAL_MS a
    // look at the files. `nowMs` is the millisecond clock.
    void update(std::uint32_t nowMs);
    void render() { renderer.render(*level, *walker); }
    void show();    // the picture, and the error text when it changed
    void reload();  // reads the map again now

    const LevelRenderer& view() const { return renderer; }

  private:
    void enter(std::unique_ptr<Level> next, Point wanted);
    void setProblem(const std::string& text);
    void drawProblem();

    std::string path;
    LevelLoader loader;
    std::unique_ptr<Level> level;
    std::unique_ptr<Being> walker;
    LevelRenderer renderer;
    FileWatcher watcher;
    std::uint32_t lastWatch = 0;
    std::string problem;
    bool problemShown = true;
};
