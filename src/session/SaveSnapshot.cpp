#include "session/SaveSnapshot.h"

#include <ctime>
#include <map>
#include <vector>

#include "actors/Character.h"
#include "level/Level.h"
#include "save/SaveFormat.h"
#include "save/SavePaths.h"
#include "session/LevelSession.h"

namespace {

SavedMap mapOf(const std::string& path, const Level& level) {
    SavedMap saved;
    saved.path = path;
    for (const auto& person : level.characters()) {
        saved.characters.push_back(SavedCharacter{person->setup().name, person->getPosition(),
                                                  person->getFacing(), person->isHidden()});
    }
    for (const ChangedTile& tile : level.tileChanges())
        saved.changedTiles.push_back(SavedTile{tile.layer, Point{tile.x, tile.y}, tile.gid});
    return saved;
}

std::string where(const SavedMap& map) { return "map " + map.path + ": "; }

std::string cellText(Point cell) {
    return "(" + std::to_string(cell.x) + "," + std::to_string(cell.y) + ")";
}

// The changed cells, each on a layer and cell that are there, with a tile the map
// knows.
bool restoreTiles(Level& level, const SavedMap& saved, std::string& why) {
    for (const SavedTile& tile : saved.changedTiles) {
        const TileChange change = level.setTile(tile.layer, tile.cell.x, tile.cell.y, tile.gid);
        if (change == TileChange::Done) continue;
        why = where(saved) + "the changed cell " + cellText(tile.cell) + " of layer '" +
              tile.layer + "' " +
              (change == TileChange::NoSuchLayer  ? "names a layer the map no longer has"
               : change == TileChange::OutsideMap ? "is outside the map"
                                                  : "holds a tile the map no longer has");
        return false;
    }
    return true;
}

// The person of the level a saved one stands for: the next of its name in the
// level's order. Null when the map has no more of that name.
Character* match(Level& level, const std::string& name, std::map<std::string, std::size_t>& taken) {
    std::size_t seen = 0;
    for (const auto& candidate : level.characters()) {
        if (candidate->setup().name != name) continue;
        if (seen++ == taken[name]) {
            ++taken[name];
            return candidate.get();
        }
    }
    return nullptr;
}

// Everyone saved is lifted onto their saved cell first (hidden), then those shown
// are put on the grid, so that two who swapped places since both get theirs.
// People the map gained since stay where the map puts them.
bool restorePeople(Level& level, const SavedMap& saved, std::string& why) {
    std::map<std::string, std::size_t> taken;
    std::vector<Character*> people;
    for (const SavedCharacter& person : saved.characters) {
        Character* found = match(level, person.name, taken);
        if (!found) {
            why = where(saved) + "there is no person '" + person.name + "' any more";
            return false;
        }
        if (!level.placeCharacter(*found, person.cell, true)) {
            why = where(saved) + "'" + person.name + "' stands on " + cellText(person.cell) +
                  ", which is outside the map or closed";
            return false;
        }
        found->setFacing(person.facing);
        people.push_back(found);
    }
    for (std::size_t i = 0; i < people.size(); ++i) {
        const SavedCharacter& person = saved.characters[i];
        if (person.hidden || level.placeCharacter(*people[i], person.cell, false)) continue;
        why = where(saved) + "'" + person.name + "' stands on " + cellText(person.cell) +
              ", where someone else stands";
        return false;
    }
    return true;
}

}  // namespace

SaveGame SaveSnapshot::take(LevelSession& session, const std::string& firstMap,
                            const std::string& saveFile) {
    SaveGame game;
    game.firstMap = SavePaths::relativeToSave(firstMap, saveFile);
    game.written = SaveFormat::utcTime(std::time(nullptr));
    game.heroMap = session.currentPath();
    game.heroCell = session.hero().getPosition();
    game.heroFacing = session.hero().getFacing();
    game.story = session.stories().story();
    session.forEachLevel([&](const std::string& path, const Level& level) {
        game.maps.push_back(mapOf(path, level));
    });
    return game;
}

bool SaveSnapshot::restore(LevelSession& session, const SaveGame& game, std::string& why) {
    for (const SavedMap& saved : game.maps) {
        Level* level = session.visit(saved.path, why);
        if (!level) return false;
        if (!restoreTiles(*level, saved, why) || !restorePeople(*level, saved, why)) return false;
    }
    session.stories().story() = game.story;
    return session.placeHero(game.heroMap, game.heroCell, game.heroFacing, why);
}
