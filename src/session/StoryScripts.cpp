/*
 * Runs the map scripts against the session: session events go in as calls on a map's script, and
 * the script's requests come back through its StoryWorld. Requests that take time are only
 * recorded, as a queued box, a walk or a pending warp, and update settles them once a frame in a
 * fixed order: scripts, walks, warp, next box, file check. The owner pointers in those records are
 * borrowed from the scripts map, so forget must clear them before a script is destroyed.
 */
#include "session/StoryScripts.h"

#include <ostream>

#include "level/Level.h"
#include "level/ObjectArea.h"
#include "log/Logs.h"
#include "script/MapScript.h"
#include "script/ScriptHost.h"
#include "script/ScriptSource.h"
#include "session/LevelSession.h"
#include "session/StoryWorld.h"
#include "tmx/PathJoin.h"

namespace {

constexpr std::uint64_t DICE_SALT = 0x73746f7279ULL;  // the scripts' own numbers

// The script's request as the level answered it.
ScriptWorld::Outcome outcomeOf(TileChange change) {
    switch (change) {
        case TileChange::Done:
            return ScriptWorld::Outcome::Done;
        case TileChange::NoSuchLayer:
            return ScriptWorld::Outcome::NoSuchLayer;
        case TileChange::OutsideMap:
            return ScriptWorld::Outcome::OutsideMap;
        case TileChange::BadTile:
            break;
    }
    // BadTile leaves the switch to end here, so the function returns a value on every path.
    return ScriptWorld::Outcome::BadTile;
}

}  // namespace

StoryScripts::StoryScripts(LevelSession& session, std::uint32_t seed)
    : session(session),
      memoryLimit(ScriptBudget::MEMORY_LIMIT),
      instructionLimit(ScriptBudget::INSTRUCTION_LIMIT),
      dice(Random::mix(seed ^ DICE_SALT)) {}

// The limits are stored even while there is no engine; open calls this again with the stored
// values once it has made one.
void StoryScripts::limit(std::size_t memoryBytes, std::int64_t instructions) {
    memoryLimit = memoryBytes;
    instructionLimit = instructions;
    if (!host) return;
    host->budget().setMemoryLimit(memoryLimit);
    host->budget().setInstructionLimit(instructionLimit);
}

// Defaulted here, where the headers of ScriptHost, MapScript and StoryWorld are included:
// unique_ptr needs the complete types to delete them.
StoryScripts::~StoryScripts() = default;

MapScript* StoryScripts::scriptOf(const std::string& path) const {
    const auto found = scripts.find(path);
    return found == scripts.end() ? nullptr : found->second.script.get();
}

// Four cases: the same file is already open, so nothing is read; a file is named that is not open,
// so open loads or replaces; no file and no entry, nothing to do; no file but an old entry, which
// is forgotten and erased. When a replacement fails to load, the old script keeps its entry.
bool StoryScripts::prepare(const std::string& path, const Level& level, std::string& error) {
    const std::string& file = level.scriptPath();
    const auto found = scripts.find(path);
    if (found != scripts.end() && found->second.file == file) return true;
    if (!file.empty()) return open(path, file, error);
    if (found == scripts.end()) return true;
    forget(found->second.script.get());  // the map names no script any more
    scripts.erase(found);
    return true;
}

// A new script for the map at `path`; the one it replaces (the map now names
// another file) goes, and nothing waits for it any more.
bool StoryScripts::open(const std::string& path, const std::string& file, std::string& error) {
    std::string source;
    // Every step that can fail comes before the scripts map is touched, so a false return leaves
    // the map's former script running.
    if (!ScriptSource::read(file, source, error)) return false;
    if (!host) {
        host =
            std::make_unique<ScriptHost>(storyState, [this](const std::string& m) { report(m); });
        limit(memoryLimit, instructionLimit);
    }
    auto world = std::make_unique<StoryWorld>(*this, path);
    std::unique_ptr<MapScript> script = host->open(*world, file, source, error);
    if (!script) return false;
    world->attach(script.get());
    // Makes an empty entry on a first opening; its null script is then ignored by forget.
    Script& entry = scripts[path];
    forget(entry.script.get());
    // The script is replaced before the world, so the old script is destroyed while the world it
    // was opened with still exists.
    entry.script = std::move(script);
    entry.world = std::move(world);
    entry.file = file;
    // A fresh watcher, so the file of the replaced script is no longer watched.
    entry.watch = FileWatcher{};
    entry.watch.add(file);
    return true;
}

void StoryScripts::forget(const MapScript* script) {
    if (!script) return;
    if (shown.owner == script) shown = BoxRequest{};
    // Goes from the back, so an erase shifts only entries already looked at.
    for (std::size_t i = boxQueue.size(); i-- > 0;)
        if (boxQueue[i].owner == script) boxQueue.erase(boxQueue.begin() + static_cast<long>(i));
    // Walks are only marked: a door a walk's step takes may open a script here
    // while followWalks goes through them.
    for (Walk& walk : walks) {
        if (walk.owner != script) continue;
        walk.owner = nullptr;
        walk.givenUp = true;
    }
}

void StoryScripts::report(const std::string& message) { session.showScriptError(message); }

void StoryScripts::arrived(const std::string& path) {
    if (MapScript* script = scriptOf(path)) script->enter();
}

void StoryScripts::talked(const std::string& path, const std::string& function,
                          const std::string& object) {
    if (MapScript* script = scriptOf(path)) {
        script->talk(function, object);
        return;
    }
    report(path + ": '" + object + "' has on_talk '" + function + "', but the map has no script");
}

// Overlapping triggers all fire, in the order the level lists them; without a script each one is
// reported separately.
void StoryScripts::stepEnded(const std::string& path, const Level& level, Point cell) {
    MapScript* script = scriptOf(path);
    for (const Trigger& trigger : level.triggers().all()) {
        if (!ObjectArea::contains(trigger.area, cell.x, cell.y)) continue;
        if (script) {
            script->step(trigger.onStep, trigger.name);
        } else {
            report(path + ": trigger '" + trigger.name + "' has on_step '" + trigger.onStep +
                   "', but the map has no script");
        }
    }
}

void StoryScripts::update(std::uint32_t nowMs) {
    now = nowMs;
    // Scripts may ask for walks, warps and boxes here. Taking a warp can open another script and
    // so add to this map, which is why it waits until the loop is over.
    for (auto& [path, entry] : scripts) entry.script->update(nowMs);
    followWalks();
    if (warpAsked) {
        // Cleared before the warp is taken, so that a new warp asked for on arrival stays pending
        // for the next update.
        warpAsked = false;
        session.takeWarp(warpMap, warpSpawn);
    }
    showNextBox();
    // The unsigned difference survives the clock wrapping round: from 4294967290 to 10 it gives
    // 16.
    if (nowMs - lastWatch >= LevelSession::WATCH_INTERVAL_MS) {
        lastWatch = nowMs;
        watchFiles();
    }
}

// A pending warp counts as busy, so the hero cannot walk off between the request and the change of
// level.
bool StoryScripts::busy() const {
    for (const auto& [path, entry] : scripts)
        if (entry.script->busy()) return true;
    return warpAsked;
}

// Walks end here, never inside a request: the script that waits goes on from
// walkDone, and may ask for another walk at once.
void StoryScripts::followWalks() {
    // The index moves on only past a walk that goes on. With walks A and B, when A ends and is
    // erased, B takes index 0 and is looked at next; walks added by walkDone land at the end and
    // are reached in this same pass.
    for (std::size_t i = 0; i < walks.size();) {
        bool arrived = false;
        if (!walkEnded(walks[i], arrived)) {
            ++i;
            continue;
        }
        // Read after walkEnded, since a step through a door may have cleared it, and before the
        // erase. The walk is gone before walkDone runs, because that call may add to the vector.
        MapScript* owner = walks[i].owner;  // null: its script is gone
        walks.erase(walks.begin() + static_cast<long>(i));
        if (owner) owner->walkDone(arrived);
    }
}

bool StoryScripts::walkEnded(const Walk& walk, bool& arrived) {
    arrived = false;
    // Comes before the hero's route is asked: there is one route for all hero walks, and a
    // replaced walk must not drive or end the newer one's.
    if (walk.givenUp) return true;
    if (walk.name == "hero") {
        const HeroRoute::Progress progress = heroRoute.update(
            session.currentLevel(), session.hero(),
            [this](std::int32_t direction) { return session.stepHero(direction); }, now);
        arrived = progress == HeroRoute::Progress::Arrived;
        return progress != HeroRoute::Progress::Walking;
    }
    Level* level = session.levelAt(walk.path);
    Character* who = level ? level->findCharacter(walk.name) : nullptr;
    if (!who) return true;  // the level was read again: its people are new
    const RouteState state = who->routeState();
    // A person still walking on a level that is not shown ends the walk too, as not arrived.
    if (state == RouteState::Walking && walk.path == session.currentPath()) return false;
    arrived = state == RouteState::Arrived;
    level->characterDirector().clearRoute(*who);
    return true;
}

void StoryScripts::showNextBox() {
    Conversation& talk = session.conversation();
    // One box at a time: while any box is open, the requests wait in order.
    if (talk.isOpen() || boxQueue.empty()) return;
    shown = std::move(boxQueue.front());
    boxQueue.erase(boxQueue.begin());
    if (shown.answers.empty()) {
        talk.say(shown.text);
    } else {
        talk.ask(shown.text, shown.answers);
    }
    // A text with nothing to show opens no box: said, as far as anyone can tell.
    if (!talk.isOpen()) boxClosed();
}

void StoryScripts::boxClosed() {
    // The owner is copied first because the reset clears it; the reset comes before the call, so
    // ownsBox is already false when the script goes on.
    MapScript* owner = shown.owner;
    shown = BoxRequest{};
    if (owner) owner->talkClosed();
}

void StoryScripts::answerChosen(int chosen) {
    MapScript* owner = shown.owner;
    shown = BoxRequest{};
    if (owner) owner->answer(chosen);
}

// Goes back to the front to keep the order: with A shown and B, C queued, the queue becomes A, B,
// C. The reset is needed because moving a raw pointer leaves the old one set.
void StoryScripts::boxDropped() {
    if (!shown.owner) return;
    boxQueue.insert(boxQueue.begin(), std::move(shown));
    shown = BoxRequest{};
}

void StoryScripts::watchFiles() {
    for (auto& [path, entry] : scripts)
        if (entry.watch.changed()) reloadScript(entry);
}

// A good save replaces the script (the story stays); a bad one keeps the old
// script running and says why.
void StoryScripts::reloadScript(Script& entry) {
    std::string source;
    std::string error;
    if (!ScriptSource::read(entry.file, source, error)) {
        report(error);
        return;
    }
    if (entry.script->reload(source))
        gameLog << "Script " << entry.file << " reloaded" << std::endl;
}

// The text is copied, as a view may not outlast the call. Empty answers make showNextBox say it
// rather than ask.
void StoryScripts::say(MapScript& owner, std::string_view text) {
    boxQueue.push_back(BoxRequest{&owner, std::string(text), {}});
}

void StoryScripts::ask(MapScript& owner, std::string_view question,
                       const std::vector<std::string_view>& answers) {
    BoxRequest request{&owner, std::string(question), {}};
    for (std::string_view answer : answers) request.answers.emplace_back(answer);
    boxQueue.push_back(std::move(request));
}

StoryScripts::Outcome StoryScripts::walkTo(MapScript& owner, const std::string& path,
                                           std::string_view name, Point goal) {
    if (name == "hero") {
        Level& level = session.currentLevel();
        // Refused before the older walks are given up, so a bad goal leaves a running hero walk
        // alone.
        if (!level.isInside(goal)) return Outcome::OutsideMap;
        for (Walk& walk : walks)
            if (walk.name == "hero") walk.givenUp = true;  // the newer walk wins
        const bool planned = heroRoute.start(level, session.hero(), goal, now);
        // A walk with no route is still queued, already given up: the request counts as Done and
        // the owner hears walkDone(false) from followWalks, not from inside its own request.
        walks.push_back(Walk{&owner, path, "hero", !planned});
        return Outcome::Done;
    }
    Level* level = session.levelAt(path);
    Character* who = level ? level->findCharacter(std::string(name)) : nullptr;
    if (!who) return Outcome::NoSuchName;
    if (!level->isInside(goal)) return Outcome::OutsideMap;
    // One who listens takes no steps: a talk's own script sends its speaker off.
    who->setListening(false);
    // Only the level shown moves: on another one nobody would ever arrive.
    const bool planned = path == session.currentPath() &&
                         level->characterDirector().startRoute(*who, goal, level->grid());
    walks.push_back(Walk{&owner, path, std::string(name), !planned});
    return Outcome::Done;
}

StoryScripts::Outcome StoryScripts::face(const std::string& path, std::string_view name,
                                         Direction direction) {
    if (name == "hero") {
        session.hero().setFacing(direction);
        return Outcome::Done;
    }
    Level* level = session.levelAt(path);
    Character* who = level ? level->findCharacter(std::string(name)) : nullptr;
    if (!who) return Outcome::NoSuchName;
    who->setFacing(direction);
    return Outcome::Done;
}

StoryScripts::Outcome StoryScripts::setHidden(const std::string& path, std::string_view name,
                                              bool hidden) {
    Level* level = session.levelAt(path);
    if (!level) return Outcome::NoSuchName;
    const std::string who(name);
    const bool found = hidden ? level->hideCharacter(who) : level->showCharacter(who);
    return found ? Outcome::Done : Outcome::NoSuchName;
}

StoryScripts::Outcome StoryScripts::setTile(const std::string& path, std::string_view layer,
                                            Point cell, std::int64_t gid) {
    Level* level = session.levelAt(path);
    if (!level) return Outcome::NoSuchLayer;
    return outcomeOf(level->setTile(std::string(layer), cell.x, cell.y, gid));
}

// Checked now, taken once the script waits or ends (a change of level opens the
// new map's script, which may not happen while this one runs).
StoryScripts::Outcome StoryScripts::warp(const std::string& path, std::string_view map,
                                         std::string_view spawn) {
    // The map name is resolved against the folder of the asking map, not the map the hero is on.
    const std::string target = tmx::PathJoin::normalise(
        tmx::PathJoin::resolve(tmx::PathJoin::folderOf(path), std::string(map)));
    // A refused warp leaves an earlier pending one as it was; an accepted one overwrites it, so
    // the last one asked for wins.
    if (!session.canWarp(target, std::string(spawn))) return Outcome::NoSuchMap;
    warpAsked = true;
    warpMap = target;
    warpSpawn = std::string(spawn);
    return Outcome::Done;
}

HeroPlace StoryScripts::heroPlace() const {
    Being& hero = session.hero();
    const Point at = hero.getPosition();
    return HeroPlace{at.x, at.y, static_cast<Direction>(hero.getFacing())};
}

// Draws from 1 to n, both included: for n = 6 the draw below 6 is 0 to 5, plus 1. n must be at
// least 1, as the cast turns a negative number into a huge one.
int StoryScripts::random(int n) {
    return 1 + static_cast<int>(dice.below(static_cast<std::uint32_t>(n)));
}

void StoryScripts::log(std::string_view text) { gameLog << text << std::endl; }
