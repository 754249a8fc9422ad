#include "app/WorldCheck.h"

#include <fstream>

#include "script/ScriptCheck.h"
#include "tmx/PathJoin.h"

WorldCheck::WorldCheck(LevelLoader loader) : levels(std::move(loader)) {}

bool WorldCheck::run(const std::string& path, tmx::ReadError& fault) {
    // Kept under its tidied path, as doors name maps: a door back to "./a.tmx" finds "a.tmx".
    if (!readMap(path, tmx::PathJoin::normalise(path), fault)) return false;
    // `arrivals` grows while it is walked: each map read adds its doors.
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        const std::string target = arrivals[i].door.map;
        if (!levels.find(target)) {
            if (!std::ifstream(target)) {
                fault = {arrivals[i].from, 0,
                         describe(arrivals[i].door) + ", which cannot be read"};
                return false;
            }
            if (!readMap(target, target, fault)) return false;
        }
    }
    for (const Arrival& arrival : arrivals)
        if (!checkArrival(arrival, fault)) return false;
    return true;
}

bool WorldCheck::readMap(const std::string& path, const std::string& key, tmx::ReadError& fault) {
    std::unique_ptr<Level> level = levels.read(path, fault);
    if (!level) return false;
    std::string scriptError;
    if (!level->scriptPath().empty() && !ScriptCheck::load(level->scriptPath(), scriptError)) {
        fault = tmx::ReadError{path, 0, "its script does not load: " + scriptError};
        return false;
    }
    order.push_back(key);
    noteWarnings(*level);
    queueDoors(*level);
    levels.keep(key, std::move(level));
    return true;
}

void WorldCheck::queueDoors(const Level& level) {
    for (const Door& door : level.doors().all()) arrivals.push_back({level.path(), door});
}

// A door into its own map arrives in that map, as in the game.
bool WorldCheck::checkArrival(const Arrival& arrival, tmx::ReadError& fault) const {
    const Level* target = levels.find(arrival.door.map);
    Point spawn = VEC_ZERO;
    if (target && target->findObjectCell(arrival.door.spawn, spawn)) return true;
    fault = {arrival.from, 0,
             describe(arrival.door) + ", which has no object named '" + arrival.door.spawn +
                 "' to arrive at"};
    return false;
}

// The level's warnings begin with its file ("FILE: object 3: what"); the word
// "warning" goes after the file, where compilers put it.
void WorldCheck::noteWarnings(const Level& level) {
    const std::string file = level.path() + ": ";
    for (const std::string& text : level.warnings()) {
        const bool named = text.compare(0, file.size(), file) == 0;
        warningLines.push_back(file + "warning: " + (named ? text.substr(file.size()) : text));
    }
    if (level.warningsLeftOut() > 0) {
        warningLines.push_back(file + "warning: " + std::to_string(level.warningsLeftOut()) +
                               " more warnings left out");
    }
}

std::string WorldCheck::describe(const Door& door) {
    return "the door at cell (" + std::to_string(door.area.x) + "," + std::to_string(door.area.y) +
           ") leads to '" + door.map + "'";
}
