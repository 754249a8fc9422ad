#pragma once
// A map world while it runs: the level shown, the levels visited before (kept as
// the hero left them), the hero, the renderer, the talk box and the watch on the
// shown level's files.
//   Edits: when a file changes the map is read again; a good read replaces the
//   level (the hero keeps its cell when it is still inside, open and free, else
//   goes to the start), a bad one leaves the running level alone and shows why in
//   the top rows of the screen and in the error log until a good file arrives.
//   Doors: a step onto a `warp` object's cells fades out, shows the target map
//   with the hero on its spawn object, facing the same way, and fades in. A door
//   whose target cannot be read refuses the step with a message instead.
//   Talk: the action key shows what the faced character or sign says, page by
//   page; while the box shows the hero does not walk.
// Owns the levels, the hero and the renderer; the loader is its own copy.
// [main thread only]
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "level/FileWatcher.h"
#include "level/Level.h"
#include "level/LevelLoader.h"
#include "level/LevelRenderer.h"
#include "talk/TalkBox.h"
#include "world/Being.h"

class Character;

class LevelSession {
  public:
    static constexpr std::uint32_t WATCH_INTERVAL_MS = 250;
    static constexpr int FADE_MS = 240;         // each way, when the hero takes a door
    static constexpr int MESSAGE_ROWS = 4;      // text rows of 8 pixels above the picture
    static constexpr int MESSAGE_COLUMNS = 59;  // left of the fps text

    LevelSession(std::unique_ptr<Level> level, LevelLoader loader, std::string path);
    ~LevelSession();  // logs "hero @ (x,y)" like the built-in world's player
    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;

    Map::Map* currentMap() { return &level->grid(); }
    Level& currentLevel() { return *level; }
    const std::string& currentPath() const { return path; }
    Being& hero() { return *walker; }
    const std::string& errorText() const { return problem; }
    const TalkBox& talkBox() const { return talk; }
    bool isTalking() const { return talk.isOpen(); }

    // Once per frame, before drawing: animations, the characters, a door the
    // hero arrived on, and every WATCH_INTERVAL_MS a look at the files.
    void update(std::uint32_t nowMs);
    void render();  // the picture, with the talk box over it
    void show();    // the picture, and the error text when it changed
    void reload();  // reads the shown map again now

    // A walking key: the step, unless the box shows or a door it leads onto
    // cannot be opened. 0 stepped, or Being::walk's refusal, or -3 refused.
    int walkHero(std::int32_t direction);
    // The action key: the next page or the end of a talk, or a new one with the
    // character or sign the hero faces.
    void act();
    // The change of scene a door makes, without the fades: the target level (read
    // now, or as it was left) shown with the hero on its spawn cell. False, with
    // the reason shown, when the door cannot be opened.
    bool passThrough(const Door& door);

  private:
    void enter(Level& next, Point wanted);
    void liftHero();
    Point freeCellNear(Level& next, Point wanted) const;
    Level* visit(const std::string& mapPath, std::string& error);
    bool openDoor(const Door& door, Level*& target, Point& spawn);
    void travel(const Door& door);
    void endTalk();
    void setProblem(const std::string& text);
    void drawProblem();

    std::string path;  // of the level shown
    LevelLoader loader;
    std::map<std::string, std::unique_ptr<Level>> visited;  // by path; owns every level
    Level* level = nullptr;                                 // the one shown
    std::unique_ptr<Being> walker;
    LevelRenderer renderer;
    FileWatcher watcher;
    TalkBox talk;
    TalkBox::Colours talkColours{};
    Character* listener = nullptr;  // the character the box speaks for, paused meanwhile
    Point lastHeroCell = {-1, -1};
    std::uint32_t lastWatch = 0;
    std::string problem;
    bool problemShown = true;
};
