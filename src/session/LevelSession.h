#pragma once
// A map world while it runs, as the scene the engine drives: the level shown and
// the hero on it, put together from parts that each do one job:
//   LevelCache   the levels visited, kept as the hero left them, and whether
//                their files changed since they were read;
//   DoorTravel   where a door leads, and when the hero has arrived on one;
//   SceneFade    the fade out and in around a change of scene;
//   Conversation the talk box and the character it speaks for;
//   TopRowNotice the text above the picture: why a map could not be read again,
//                why a door would not open, for WARNING_MS the warnings of the
//                level just shown (LevelCache logs them);
//   LevelRenderer the picture.
// Edits: every WATCH_INTERVAL_MS the shown level's files are looked at; when one
//   changed the map is read again; a good read replaces the level (the hero keeps
//   its cell when it is still inside, open and free, else goes to the start, and a
//   step under way still ends as it would have), a bad one leaves the running
//   level alone and says why above the picture and in the error log, until a good
//   file arrives, also after the hero went elsewhere and came back.
// Doors: a step onto a `warp` object's cells fades out, shows the target map
//   with the hero on its spawn object, facing the same way, and fades in. A door
//   whose target cannot be read refuses the step with a message instead.
// Talk: the action key shows what the faced character or sign says, page by
//   page; while the box shows the hero does not walk.
// Stories (StoryScripts): a map may name a script; the hero's arrivals, talks to
//   objects with `on_talk` and steps ending in `trigger` objects call it. While a
//   call runs or waits the hero takes no walking keys (a cutscene); Up and Down
//   move the marker of a question it asks.
// Owns the parts and the hero. [main thread only]
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Scene.h"
#include "level/Level.h"
#include "level/LevelLoader.h"
#include "level/LevelRenderer.h"
#include "session/Conversation.h"
#include "session/DoorTravel.h"
#include "session/LevelCache.h"
#include "session/SceneFade.h"
#include "session/StoryScripts.h"
#include "session/TopRowNotice.h"
#include "world/Being.h"

class LevelSession : public Scene {
  public:
    static constexpr std::uint32_t WATCH_INTERVAL_MS = 250;
    static constexpr std::uint32_t WARNING_MS = 5000;
    static constexpr std::uint32_t SCRIPT_ERROR_MS = 10000;
    static constexpr std::uint32_t SAVED_NOTICE_MS = 2000;

    // What walkHero gives when it refuses a step that Being::walk was not asked
    // for: the talk box shows, the door it leads onto cannot be opened, or the hero
    // has just stepped onto a door, which it takes instead.
    static constexpr int STEP_REFUSED = -3;

    LevelSession(std::unique_ptr<Level> first, LevelLoader loader, std::string path);
    // Logs "hero @ (x,y)" like the built-in world's player, once begun.
    ~LevelSession() override;
    // The map shows: its palette set, its on_enter called. Once, when play starts
    // (a saved game is laid on the session before).
    void begin();
    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;

    // The arrows and W, A, S, D walk (dropped while the box shows); Space and
    // Enter act. Other keys are the engine's.
    KeyUse takeKey(int key, Message& message) override;
    // A step queued by takeKey, unless the shown level changed since (a door, a
    // reload): such a step was meant for a map that is gone.
    void deliverMove(const Message& move) override;
    // Animations, the characters, a door the hero arrived on, and every
    // WATCH_INTERVAL_MS a look at the files.
    void update(std::uint32_t nowMs) override;
    void draw() override;  // the picture, with the talk box over it
    void show() override;  // the picture, and the notice when it changed
    bool paintsUnderFpsText() const override { return false; }  // the picture is below the top rows

    Map::Map* currentMap() { return &level->grid(); }
    Level& currentLevel() { return *level; }
    const std::string& currentPath() const { return path; }
    Being& hero() { return *walker; }
    const std::string& errorText() const { return notice.text(); }
    const TalkBox& talkBox() const { return talk.talkBox(); }
    bool isTalking() const { return talk.isOpen(); }
    // Counts every change of the shown level; a queued step carries the count of
    // its time.
    std::uint32_t generation() const { return shownGeneration; }

    // How long a door's fade takes each way (SceneFade::FADE_MS unless set); 0: none.
    void setFadeMilliseconds(int each) { fade.setMilliseconds(each); }

    void reload();  // reads the shown map again now
    // A walking key: the step, unless the box shows, a script's call runs or
    // waits, or a door it leads onto cannot be opened; when the hero's last step
    // has just ended on a door that no update has taken yet, that door is taken
    // instead. 0 stepped, or Being::walk's refusal, or STEP_REFUSED.
    int walkHero(std::int32_t direction);
    // The same step for a script's walk: a call that runs does not stop it.
    int stepHero(std::int32_t direction);
    // The action key: the next page or the end of a talk, or a new one with the
    // character or sign the hero faces.
    void act();
    // The change of scene a door makes, without the fades: the target level shown
    // with the hero on its spawn cell. False, with the reason shown, when the door
    // cannot be opened.
    bool passThrough(const Door& door);

    // For the map scripts (StoryScripts).
    StoryScripts& stories() { return *scripts; }
    Conversation& conversation() { return talk; }
    Level* levelAt(const std::string& mapPath) const { return cache.find(mapPath); }
    // Whether a door to `map`'s object `spawn` would open now; the warp itself,
    // with the fades, as a door takes it (the reason shown when it will not open).
    bool canWarp(const std::string& map, const std::string& spawn);
    void takeWarp(const std::string& map, const std::string& spawn);
    // A script's error: above the picture for SCRIPT_ERROR_MS, and in the error log.
    void showScriptError(const std::string& message);

    // Saved games. `file`: where F5 and a script's save() write; `firstMap`: the
    // world's first map, as the save keeps it.
    void useSaveFile(const std::string& file, const std::string& firstMap);
    // Saves now; false with `why` (also in the error log).
    bool saveGame(std::string& why);
    // Every level visited, in no particular order: f(path, level).
    template <typename Visit>
    void forEachLevel(Visit&& visitOne) const {
        cache.forEach(visitOne);
    }
    // The level kept for `mapPath`, read (and its script opened) when there is
    // none yet; null with `why`.
    Level* visit(const std::string& mapPath, std::string& why);
    // The hero shown on `mapPath` at `cell`, facing `facing`, without a fade or an
    // arrival (laying a saved game): false with `why` when the cell is outside,
    // closed or someone else's.
    bool placeHero(const std::string& mapPath, Point cell, std::int32_t facing, std::string& why);

  private:
    void enter(Level& next, Point wanted);
    void liftHero();
    Point freeCellNear(Level& next, Point wanted) const;
    bool openDoor(const Door& door, Level*& target, Point& spawn, std::string& targetProblem);
    bool travel(const Door& door);  // false: the door refused (the reason is shown)
    void noticeStepEnd();           // a step of the hero that ended: its triggers
    void endTalk();                 // the box closes; a script's text shows again later
    void quickSave();               // F5

    std::string path;  // of the level shown
    LevelCache cache;
    Level* level = nullptr;  // the one shown, owned by the cache
    std::uint32_t shownGeneration = 0;
    std::unique_ptr<Being> walker;
    DoorTravel doors{cache};
    SceneFade fade;
    Conversation talk;
    TopRowNotice notice;
    LevelRenderer renderer;
    std::uint32_t lastWatch = 0;
    bool heroStepping = false;  // a step was taken whose end no update has seen
    bool begun = false;         // played: a session only tried (a save laid on it) logs nothing
    std::string saveFile;       // empty: no saving
    std::string firstMapPath;
    // Declared last: its scripts borrow the session and its levels until they go.
    std::unique_ptr<StoryScripts> scripts;
};
