#include "level/LevelSession.h"

#include <allegro.h>

#include <cstring>
#include <optional>
#include <ostream>

#include "actors/Character.h"
#include "gfx/PaletteFade.h"
#include "log/Logs.h"
#include "tmx/PathJoin.h"
#include "world/Direction.h"

LevelSession::LevelSession(std::unique_ptr<Level> first, LevelLoader loader, std::string path)
    // Tidied as door targets are, so that a door back to the first map finds it.
    : path(tmx::PathJoin::normalise(path)),
      loader(std::move(loader)),
      walker(std::make_unique<Being>()) {
    walker->setFacing(DIR_DOWN);
    Level& start = *first;
    visited[this->path] = std::move(first);
    enter(start, Point{-1, -1});
    set_palette(level->palette());
}

LevelSession::~LevelSession() {
    endTalk();
    const Point at = walker->getPosition();
    errorLog << "hero @ (" << std::dec << at.x << "," << at.y << ")" << std::endl;
    liftHero();
}

// Takes the hero off the level shown, if it stands there (on a map with no free
// cell at all it could not be placed, and the cell is someone else's).
void LevelSession::liftHero() {
    const Point at = walker->getPosition();
    if (level && level->grid().occupantAt(at) == walker.get())
        level->grid().removeThing(at.x, at.y);
}

// `wanted` when it is inside, open and free; the nearest free open cell when
// someone stands on it; else (outside or closed) the start, or the nearest free
// open cell to that.
Point LevelSession::freeCellNear(Level& next, Point wanted) const {
    const Point from = next.isOpen(wanted) ? wanted : next.heroStart();
    if (!next.grid().isOccupied(from.x, from.y) && next.isOpen(from)) return from;
    const std::optional<Point> found = next.nearestFreeCell(from);
    return found ? *found : from;
}

// Shows `next` with the hero on `wanted` (see freeCellNear). The palette is the
// caller's to set: a door fades it in, a reload sets it at once.
void LevelSession::enter(Level& next, Point wanted) {
    liftHero();
    level = &next;
    const Point cell = freeCellNear(next, wanted);
    level->grid().placeThing(walker.get(), cell.x, cell.y);
    lastHeroCell = cell;
    watcher.watch(level->files());
    talkColours = TalkBox::coloursFor(level->palette());
}

void LevelSession::update(std::uint32_t nowMs) {
    level->graphics().advance(nowMs);
    level->updateCharacters(nowMs);
    const Point at = walker->getPosition();
    if (!walker->isMoving() && at != lastHeroCell) {
        lastHeroCell = at;
        if (const Door* door = level->doors().at(at.x, at.y)) travel(*door);
    }
    if (nowMs - lastWatch < WATCH_INTERVAL_MS) return;
    lastWatch = nowMs;
    if (watcher.changed()) reload();
}

void LevelSession::render() {
    renderer.render(*level, *walker);
    talk.draw(renderer.buffer(), talkColours.panel, talkColours.border, talkColours.ink);
}

void LevelSession::reload() {
    tmx::ReadError error;
    std::unique_ptr<Level> next = loader.load(path, error);
    if (!next) {
        // The file that failed may be one the level did not use yet (a new .tsx):
        // watch it too, so that fixing it is noticed.
        if (!error.file.empty()) watcher.add(error.file);
        errorLog << "Reload failed: " << error.message() << std::endl;
        setProblem(error.message());
        return;
    }
    endTalk();  // the characters are read anew
    Level& fresh = *next;
    enter(fresh, walker->getPosition());
    visited[path] = std::move(next);  // the old level goes only now that nobody uses it
    set_palette(level->palette());
    setProblem("");
}

// The level at `mapPath`, read now if this run has not shown it yet.
Level* LevelSession::visit(const std::string& mapPath, std::string& error) {
    auto known = visited.find(mapPath);
    if (known != visited.end()) return known->second.get();
    tmx::ReadError why;
    std::unique_ptr<Level> read = loader.load(mapPath, why);
    if (!read) {
        error = why.message();
        return nullptr;
    }
    Level* shown = read.get();
    visited.emplace(mapPath, std::move(read));
    return shown;
}

// Both the target map and its spawn object must be there; else the door says why.
bool LevelSession::openDoor(const Door& door, Level*& target, Point& spawn) {
    std::string why;
    target = visit(door.map, why);
    if (target && !target->findObjectCell(door.spawn, spawn)) {
        why = door.map + ": no object named '" + door.spawn + "' to arrive at";
    }
    if (!why.empty()) {
        errorLog << "Door refused: " << why << std::endl;
        setProblem("Door refused: " + why);
        return false;
    }
    return true;
}

int LevelSession::walkHero(std::int32_t direction) {
    if (talk.isOpen()) return -3;
    const Point from = walker->getPosition();
    const Point to = from + directionVector(direction);
    const Door* door = level->doors().at(to.x, to.y);
    Level* target = nullptr;
    Point spawn = VEC_ZERO;
    // Busy as Being::walk counts it: only while the step is animated. A step taken
    // but not drawn yet does not stop the next one, so its door is checked too.
    const bool busy = walker->isMoving() && walker->isAnimating();
    const bool stepPossible = !busy && level->grid().canMove(from.x, from.y, direction) &&
                              !level->grid().isOccupied(to.x, to.y);
    if (door && stepPossible && !openDoor(*door, target, spawn)) {
        walker->setFacing(direction);
        return -3;
    }
    return walker->walk(&level->grid(), direction);
}

bool LevelSession::passThrough(const Door& door) {
    Level* target = nullptr;
    Point spawn = VEC_ZERO;
    if (!openDoor(door, target, spawn)) return false;
    const std::string targetPath = door.map;  // `door` belongs to the level being left
    enter(*target, spawn);
    path = targetPath;
    setProblem("");
    return true;
}

// The screen still shows the level left while it fades out in that level's
// palette; the new one is drawn while the palette is black and faded in.
void LevelSession::travel(const Door& door) {
    PALETTE leaving;
    std::memcpy(leaving, level->palette(), sizeof leaving);
    if (!passThrough(door)) return;
    PaletteFade::toBlack(leaving, FADE_MS);
    render();
    show();
    PaletteFade::fromBlack(level->palette(), FADE_MS);
}

void LevelSession::act() {
    if (talk.isOpen()) {
        if (!talk.advance()) endTalk();
        return;
    }
    const Point faced = walker->getPosition() + directionVector(walker->getFacing());
    if (Character* character = level->characterAt(faced)) {
        if (!character->text().empty()) {
            character->setFacing(oppositeDirection(walker->getFacing()));
            character->setListening(true);
            listener = character;
            talk.open(character->text());
            return;
        }
    }
    if (const Sign* sign = level->signs().at(faced.x, faced.y)) talk.open(sign->text);
}

void LevelSession::endTalk() {
    talk.close();
    if (listener) listener->setListening(false);
    listener = nullptr;
}

void LevelSession::setProblem(const std::string& text) {
    if (text == problem) return;
    problem = text;
    problemShown = false;
}

void LevelSession::show() {
    renderer.show();
    if (!problemShown) drawProblem();
}

// Up to MESSAGE_ROWS rows of the text, cut at MESSAGE_COLUMNS characters a row.
void LevelSession::drawProblem() {
    if (!screen) return;
    problemShown = true;
    const int width = MESSAGE_COLUMNS * 8;
    rectfill(screen, 0, 0, width - 1, MESSAGE_ROWS * 8 - 1, 0);
    const int colour = makecol(255, 80, 80);
    char row[MESSAGE_COLUMNS + 1];
    for (int r = 0; r < MESSAGE_ROWS; ++r) {
        const std::size_t from = static_cast<std::size_t>(r) * MESSAGE_COLUMNS;
        if (from >= problem.size()) break;
        const std::size_t n = problem.copy(row, MESSAGE_COLUMNS, from);
        row[n] = '\0';
        textout_ex(screen, font, row, 0, r * 8, colour, 0);
    }
}
