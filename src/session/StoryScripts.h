#pragma once
// The map scripts of a run and the story they share: one script engine (made with
// the first script), each map's script with its world, opened when the hero first
// comes to the map and kept for the run, and what the scripts wait for: the talk
// box, a walk, a warp. The session tells it what happens (an arrival, a talk, a
// step's end, the box closing) and drives it once a frame; it answers the scripts'
// requests on the session's levels and hero.
// Owned by the session it borrows. [main thread only]
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "actors/Random.h"
#include "level/FileWatcher.h"
#include "script/ScriptWorld.h"
#include "script/StoryState.h"
#include "session/HeroRoute.h"
#include "world/Point.h"

class Level;
class LevelSession;
class MapScript;
class ScriptHost;
class StoryWorld;

class StoryScripts {
  public:
    using Outcome = ScriptWorld::Outcome;

    StoryScripts(LevelSession& session, std::uint32_t seed);
    ~StoryScripts();
    StoryScripts(const StoryScripts&) = delete;
    StoryScripts& operator=(const StoryScripts&) = delete;

    // The script `level` (kept at `path`) names, opened now unless it is open: true
    // when it is, or the map has none; false with `error` when it does not load.
    bool prepare(const std::string& path, const Level& level, std::string& error);
    // The hero arrived on the map at `path`: its on_enter().
    void arrived(const std::string& path);
    // The hero talked to an object whose on_talk names `function`.
    void talked(const std::string& path, const std::string& function, const std::string& object);
    // The hero's step ended on `cell` of `level`: the on_step of each trigger there.
    void stepEnded(const std::string& path, const Level& level, Point cell);

    // Once a frame: the scripts' waits and queued calls, walks, a warp asked for,
    // the next text for the box, and every WATCH_INTERVAL_MS of the session a look
    // at the script files.
    void update(std::uint32_t nowMs);
    // A call runs, waits or is queued: the hero takes no walking keys.
    bool busy() const;

    // What the player did with a box a script asked for.
    bool ownsBox() const { return shown.owner != nullptr; }
    void boxClosed();
    void answerChosen(int chosen);
    // The session closed the box itself (a reload, a door): shown again later.
    void boxDropped();

    StoryState& story() { return storyState; }
    // Lower limits than the engine's own, for fuzzing: the memory all scripts may
    // hold together and the instructions one run may take.
    void limit(std::size_t memoryBytes, std::int64_t instructions);

    // The scripts' requests (StoryWorld), on the level at `path` and the hero.
    void say(MapScript& owner, std::string_view text);
    void ask(MapScript& owner, std::string_view question,
             const std::vector<std::string_view>& answers);
    Outcome walkTo(MapScript& owner, const std::string& path, std::string_view name, Point goal);
    Outcome face(const std::string& path, std::string_view name, Direction direction);
    Outcome setHidden(const std::string& path, std::string_view name, bool hidden);
    Outcome setTile(const std::string& path, std::string_view layer, Point cell, std::int64_t gid);
    Outcome warp(const std::string& path, std::string_view map, std::string_view spawn);
    HeroPlace heroPlace() const;
    int random(int n);
    void log(std::string_view text);

  private:
    struct Script {
        std::string file;  // the script's file; empty once the map names none
        FileWatcher watch;
        std::unique_ptr<StoryWorld> world;
        std::unique_ptr<MapScript> script;
    };
    struct BoxRequest {
        MapScript* owner = nullptr;  // null: none
        std::string text;
        std::vector<std::string> answers;  // none: a text to say
    };
    struct Walk {
        MapScript* owner;
        std::string path;
        std::string name;  // "hero" for the hero
        bool givenUp;      // ends at the next update, not arrived
    };

    MapScript* scriptOf(const std::string& path) const;
    bool open(const std::string& path, const std::string& file, std::string& error);
    void forget(const MapScript* script);
    void report(const std::string& message);
    void runScripts(std::uint32_t nowMs);
    void followWalks();
    bool walkEnded(const Walk& walk, bool& arrived);
    void showNextBox();
    void watchFiles();
    void reloadScript(Script& entry);

    LevelSession& session;
    StoryState storyState;
    std::size_t memoryLimit;
    std::int64_t instructionLimit;
    std::unique_ptr<ScriptHost> host;       // before the scripts: they go first
    std::map<std::string, Script> scripts;  // by map path
    std::vector<BoxRequest> boxQueue;
    BoxRequest shown;
    std::vector<Walk> walks;
    HeroRoute heroRoute;
    bool warpAsked = false;
    std::string warpMap;
    std::string warpSpawn;
    Random dice;
    std::uint32_t now = 0;
    std::uint32_t lastWatch = 0;
};
