#include "session/DoorTravel.h"

#include <ostream>

#include "level/Level.h"
#include "log/Logs.h"
#include "session/LevelCache.h"
#include "world/Being.h"

// A door within the shown map leads to the shown level as it is. Another map is
// the one kept, unless its files changed since it was read: then it is read again,
// and a read that fails keeps it as it was and says why.
Level* DoorTravel::visit(const std::string& path, const std::string& shownPath, Level& shown,
                         std::string& why, std::string& notice) {
    if (path == shownPath) return &shown;
    Level* kept = cache.find(path);
    if (kept && !cache.changed(path)) {
        notice = cache.problem(path);
        return kept;
    }
    tmx::ReadError error;
    std::unique_ptr<Level> fresh = cache.read(path, error);
    if (fresh) {
        Level* read = fresh.get();
        cache.keep(path, std::move(fresh));
        notice.clear();
        return read;
    }
    if (kept) {
        errorLog << "Reload failed: " << error.message() << std::endl;
        notice = cache.problem(path);
        return kept;
    }
    why = error.message();
    return nullptr;
}

bool DoorTravel::open(const Door& door, const std::string& shownPath, Level& shown, Level*& target,
                      Point& spawn, std::string& why, std::string& notice) {
    why.clear();
    target = visit(door.map, shownPath, shown, why, notice);
    if (target && !target->findObjectCell(door.spawn, spawn))
        why = door.map + ": no object named '" + door.spawn + "' to arrive at";
    return why.empty();
}

const Door* DoorTravel::arrival(Level& shown, Being& hero) {
    if (!stepping || hero.isMoving()) return nullptr;
    stepping = false;
    const Point at = hero.getPosition();
    return shown.doors().at(at.x, at.y);
}
