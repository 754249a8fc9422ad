#include "session/LevelCache.h"

#include <ostream>

#include "log/Logs.h"

namespace {

// Once per level read: every level kept has just been read.
void logWarnings(const Level& level) {
    for (const std::string& text : level.warnings())
        errorLog << "Map warning: " << text << std::endl;
    if (level.warningsLeftOut() > 0) {
        errorLog << "Map warning: " << level.path() << ": " << std::dec << level.warningsLeftOut()
                 << " more warnings left out" << std::endl;
    }
}

}  // namespace

LevelCache::LevelCache(LevelLoader loader) : loader(std::move(loader)) {}

Level* LevelCache::find(const std::string& path) const {
    const auto known = entries.find(path);
    return known == entries.end() ? nullptr : known->second.level.get();
}

void LevelCache::keep(const std::string& path, std::unique_ptr<Level> level) {
    logWarnings(*level);
    Entry& entry = entries[path];
    if (entry.level) carryScriptChanges(*entry.level, *level);
    entry.files.watch(level->files());
    entry.problem.clear();
    entry.level = std::move(level);
}

std::unique_ptr<Level> LevelCache::read(const std::string& path, tmx::ReadError& error) {
    std::unique_ptr<Level> fresh = loader.load(path, error);
    if (fresh) return fresh;
    const auto known = entries.find(path);
    if (known != entries.end()) {
        // The file that failed may be one the level did not use yet (a new .tsx).
        if (!error.file.empty()) known->second.files.add(error.file);
        known->second.problem = error.message();
    }
    return nullptr;
}

bool LevelCache::changed(const std::string& path) {
    const auto known = entries.find(path);
    return known != entries.end() && known->second.files.changed();
}

const std::string& LevelCache::problem(const std::string& path) const {
    static const std::string none;
    const auto known = entries.find(path);
    return known == entries.end() ? none : known->second.problem;
}

// What the map's script changed stays when the map is read again: its tiles (a
// change the edited map no longer allows is dropped) and who it hid. People stand
// where the edited file puts them.
void LevelCache::carryScriptChanges(const Level& before, Level& after) {
    for (const ChangedTile& change : before.tileChanges())
        after.setTile(change.layer, change.x, change.y, change.gid);
    for (const auto& person : before.characters())
        if (person->isHidden()) after.hideCharacter(person->setup().name);
}
