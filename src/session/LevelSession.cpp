#include "session/LevelSession.h"

#include <allegro.h>

#include <optional>
#include <ostream>

#include "log/Logs.h"
#include "tmx/PathJoin.h"
#include "world/Direction.h"

namespace {

// A hero's step in the engine's queue is a MSG_MOVE with the hero as subject and
// the session as context; its param holds the direction in the low bits and the
// shown level's generation above them, so that a step queued for a level that has
// since been replaced is known as such (a new level may sit at the old address).
constexpr int DIRECTION_BITS = 8;
constexpr std::uint32_t DIRECTION_MASK = (1u << DIRECTION_BITS) - 1;
constexpr std::uint32_t GENERATION_MASK = 0x7FFFFF;  // what the rest of a positive param holds

std::int32_t stepParam(std::int32_t direction, std::uint32_t generation) {
    return static_cast<std::int32_t>((generation & GENERATION_MASK) << DIRECTION_BITS |
                                     (static_cast<std::uint32_t>(direction) & DIRECTION_MASK));
}

// The walking keys of a map world: the arrows and W, A, S, D.
std::int32_t walkingDirection(int scancode) {
    switch (scancode) {
        case KEY_UP:
        case KEY_W:
            return DIR_UP;
        case KEY_DOWN:
        case KEY_S:
            return DIR_DOWN;
        case KEY_LEFT:
        case KEY_A:
            return DIR_LEFT;
        case KEY_RIGHT:
        case KEY_D:
            return DIR_RIGHT;
        default:
            return 0;
    }
}

bool isActionKey(int scancode) {
    return scancode == KEY_SPACE || scancode == KEY_ENTER || scancode == KEY_ENTER_PAD;
}

// The first of a level's warnings, and how many there are; empty for none.
std::string warningNotice(const Level& level) {
    const std::vector<std::string>& all = level.warnings();
    if (all.empty()) return "";
    const std::size_t count = all.size() + level.warningsLeftOut();
    if (count == 1) return "Warning: " + all.front();
    return std::to_string(count) + " warnings (see tavo_err.txt), the first: " + all.front();
}

}  // namespace

LevelSession::LevelSession(std::unique_ptr<Level> first, LevelLoader loader, std::string path)
    // Tidied as door targets are, so that a door back to the first map finds it.
    : path(tmx::PathJoin::normalise(path)),
      cache(std::move(loader)),
      walker(std::make_unique<Being>()) {
    scripts = std::make_unique<StoryScripts>(*this, cache.seed());
    walker->setFacing(DIR_DOWN);
    Level& start = *first;
    cache.keep(this->path, std::move(first));
    enter(start, Point{-1, -1});
    set_palette(level->palette());
    std::string why;
    if (!scripts->prepare(this->path, start, why)) showScriptError(why);
    scripts->arrived(this->path);
}

LevelSession::~LevelSession() {
    talk.end();
    const Point at = walker->getPosition();
    errorLog << "hero @ (" << std::dec << at.x << "," << at.y << ")" << std::endl;
    liftHero();
}

Scene::KeyUse LevelSession::takeKey(int key, Message& message) {
    const int scancode = key >> 8;
    if (isActionKey(scancode)) {
        act();
        return KeyUse::Used;
    }
    const std::int32_t direction = walkingDirection(scancode);
    if (direction == 0) return KeyUse::Unclaimed;
    if (talk.isAsking()) {
        talk.moveMarker(direction);
        return KeyUse::Used;
    }
    // Dropped, not kept for later, while the box shows or a script's call runs.
    if (talk.isOpen() || scripts->busy()) return KeyUse::Used;
    message = Message{MSG_MOVE, stepParam(direction, shownGeneration), this, walker.get()};
    return KeyUse::Queued;
}

void LevelSession::deliverMove(const Message& move) {
    if (move.context != this || move.subject != walker.get()) return;
    const auto param = static_cast<std::uint32_t>(move.param);
    if ((param >> DIRECTION_BITS) != (shownGeneration & GENERATION_MASK)) return;
    walkHero(static_cast<std::int32_t>(param & DIRECTION_MASK));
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

// Shows `next` with the hero on `wanted` (see freeCellNear). A step under way
// still counts when it ends where it would have; put elsewhere, the hero has not
// arrived anywhere. The palette is the caller's to set: a door fades it in, a
// reload sets it at once.
void LevelSession::enter(Level& next, Point wanted) {
    liftHero();
    level = &next;
    ++shownGeneration;
    const Point cell = freeCellNear(next, wanted);
    level->grid().placeThing(walker.get(), cell.x, cell.y);
    if (cell != wanted) doors.stepCancelled();
    talk.useColours(level->palette());
    notice.setFor(warningNotice(next), WARNING_MS);
    heroStepping = false;
}

void LevelSession::update(std::uint32_t nowMs) {
    notice.tick(nowMs);
    level->graphics().advance(nowMs);
    level->updateCharacters(nowMs);
    noticeStepEnd();
    if (const Door* door = doors.arrival(*level, *walker)) travel(*door);
    scripts->update(nowMs);
    if (talk.listensForScript() && !scripts->busy()) talk.endListening();
    if (nowMs - lastWatch < WATCH_INTERVAL_MS) return;
    lastWatch = nowMs;
    if (cache.changed(path)) reload();
}

void LevelSession::draw() {
    renderer.render(*level, *walker);
    talk.draw(renderer.buffer());
}

void LevelSession::show() {
    renderer.show();
    notice.show(screen);
}

void LevelSession::reload() {
    tmx::ReadError error;
    std::unique_ptr<Level> next = cache.read(path, error);
    if (!next) {
        errorLog << "Reload failed: " << error.message() << std::endl;
        notice.set(cache.problem(path));
        return;
    }
    std::string why;
    if (!scripts->prepare(path, *next, why)) showScriptError(why);
    endTalk();  // the characters are read anew
    enter(*next, walker->getPosition());
    cache.keep(path, std::move(next));  // the old level goes only now that nobody uses it
    set_palette(level->palette());
}

// Both the target map and its spawn object must be there; else the door says why.
// `targetProblem`: why a kept target could not be read again.
bool LevelSession::openDoor(const Door& door, Level*& target, Point& spawn,
                            std::string& targetProblem) {
    std::string why;
    if (doors.open(door, path, *level, target, spawn, why, targetProblem) &&
        scripts->prepare(door.map, *target, why))
        return true;
    errorLog << "Door refused: " << why << std::endl;
    notice.set("Door refused: " + why);
    return false;
}

int LevelSession::walkHero(std::int32_t direction) {
    // The step that just ended may start a call (a trigger): a cutscene from now.
    noticeStepEnd();
    if (scripts->busy()) return STEP_REFUSED;
    return stepHero(direction);
}

int LevelSession::stepHero(std::int32_t direction) {
    if (talk.isOpen()) return STEP_REFUSED;
    noticeStepEnd();
    // A step that ended on a door since the last update: the door comes first, as
    // that update would have taken it. With a key in every frame (a held key at a
    // frame limit) this step comes before the update and would walk on past it.
    // The key was meant for the map being left; a door that refuses lets it walk.
    if (const Door* arrived = doors.arrival(*level, *walker))
        if (travel(*arrived)) return STEP_REFUSED;
    const Point from = walker->getPosition();
    const Point to = from + directionVector(direction);
    const Door* door = level->doors().at(to.x, to.y);
    Level* target = nullptr;
    Point spawn = VEC_ZERO;
    std::string targetProblem;  // shown once the hero arrives there
    // Busy as Being::walk counts it: only while the step is animated. A step taken
    // but not drawn yet does not stop the next one, so its door is checked too.
    const bool busy = walker->isMoving() && walker->isAnimating();
    const bool stepPossible = !busy && level->grid().canMove(from.x, from.y, direction) &&
                              !level->grid().isOccupied(to.x, to.y);
    if (door && stepPossible && !openDoor(*door, target, spawn, targetProblem)) {
        walker->setFacing(direction);
        return STEP_REFUSED;
    }
    const int result = walker->walk(&level->grid(), direction);
    if (result == 0) {
        doors.stepTaken();
        heroStepping = true;
    }
    return result;
}

bool LevelSession::passThrough(const Door& door) {
    Level* target = nullptr;
    Point spawn = VEC_ZERO;
    std::string targetProblem;
    if (!openDoor(door, target, spawn, targetProblem)) return false;
    const std::string targetPath = door.map;  // `door` belongs to the level being left
    endTalk();
    enter(*target, spawn);
    doors.stepCancelled();  // the hero arrives standing on the spawn cell, not stepping
    path = targetPath;
    if (!targetProblem.empty()) notice.set(targetProblem);
    scripts->arrived(path);
    return true;
}

// The screen still shows the level left while it fades out in that level's
// palette; the new one is drawn while the palette is black and faded in.
bool LevelSession::travel(const Door& door) {
    fade.leave(level->palette());
    if (!passThrough(door)) return false;
    fade.fadeOut();
    draw();
    show();
    fade.fadeIn(level->palette());
    return true;
}

void LevelSession::act() {
    const TalkEvent event = talk.act(*level, *walker);
    switch (event.kind) {
        case TalkEvent::Kind::Closed:
            scripts->boxClosed();
            break;
        case TalkEvent::Kind::Chosen:
            scripts->answerChosen(event.answer);
            break;
        case TalkEvent::Kind::Script:
            scripts->talked(path, event.function, event.object);
            break;
        case TalkEvent::Kind::None:
            break;
    }
}

// Once the step's animation is over: the hero stands on the cell it ended on.
void LevelSession::noticeStepEnd() {
    if (!heroStepping || walker->isMoving()) return;
    heroStepping = false;
    scripts->stepEnded(path, *level, walker->getPosition());
}

void LevelSession::endTalk() {
    talk.end();
    scripts->boxDropped();
}

bool LevelSession::canWarp(const std::string& map, const std::string& spawn) {
    Level* target = nullptr;
    Point cell = VEC_ZERO;
    std::string why;
    std::string targetProblem;
    return doors.open(Door{Rect(0, 0, 1, 1), map, spawn}, path, *level, target, cell, why,
                      targetProblem);
}

void LevelSession::takeWarp(const std::string& map, const std::string& spawn) {
    travel(Door{Rect(0, 0, 1, 1), map, spawn});
}

void LevelSession::showScriptError(const std::string& message) {
    errorLog << "Script error: " << message << std::endl;
    notice.setFor(message, SCRIPT_ERROR_MS);
}
