#include "support/SessionModelRun.h"

#include <allegro.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/FpsCounter.h"
#include "engine/GameEngine.h"
#include "engine/Timers.h"
#include "level/LevelLoader.h"
#include "session/LevelSession.h"
#include "support/Check.h"
#include "support/SessionMapPlan.h"
#include "support/SessionScratch.h"
#include "world/Direction.h"

namespace tavofuzz {
namespace {

constexpr int MAX_OPERATIONS = 64;
constexpr int MAX_SHOWS = 6;
constexpr int STROLL_FRAMES = 24;
constexpr int CELL = SESSION_TILE;

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

bool isWalkingKey(int scancode) {
    switch (scancode) {
        case KEY_UP:
        case KEY_DOWN:
        case KEY_LEFT:
        case KEY_RIGHT:
        case KEY_W:
        case KEY_A:
        case KEY_S:
        case KEY_D:
            return true;
        default:
            return false;
    }
}

int cellsBetween(Point a, Point b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// What an operation may change, taken before it.
struct Snapshot {
    Point position;
    bool onDoor;  // the shown level has a door there
    bool moving;
    std::uint8_t facing;
    std::uint32_t generation;
    bool talking;
    std::int32_t queued;
    std::string path;
};

class SessionRun {
  public:
    explicit SessionRun(FuzzedDataProvider& input) : input(input) {}

    void run() {
        if (!start()) return;
        checkShownLevel();
        for (int i = 0; i < MAX_OPERATIONS && input.remaining_bytes() > 0; ++i) operate();
    }

  private:
    // --- set-up

    bool start() {
        const int written = input.ConsumeIntegralInRange(2, SESSION_MAPS);
        for (int i = 0; i < SESSION_MAPS; ++i) {
            plans[i] = MapPlan::draw(input, i, sessionScratchFolder());
            if (i < written) {
                writeFile(SESSION_MAP_PATHS[i], plans[i].text(i));
            } else {
                std::filesystem::remove(SESSION_MAP_PATHS[i]);
            }
        }
        // The first map named as the command line may name it.
        const std::string spellings[] = {"a.tmx", "./a.tmx", "rooms/../a.tmx",
                                         sessionScratchFolder() + "/a.tmx"};
        const std::string first = spellings[input.ConsumeIntegralInRange(0, 3)];
        LevelLoader loader(sessionPalette(), HeroSheet{SESSION_HERO, CELL, CELL});
        loader.setSeed(input.ConsumeIntegral<std::uint32_t>());
        tmx::ReadError error;
        std::unique_ptr<Level> level = loader.load(first, error);
        if (!level) return false;
        auto made = std::make_unique<LevelSession>(std::move(level), loader, first);
        session = made.get();
        session->setFadeMilliseconds(0);
        session->begin();
        engine = std::make_unique<GameEngine>(std::move(made));
        now = input.ConsumeBool() ? 0u - input.ConsumeIntegralInRange<std::uint32_t>(0, 2000)
                                  : input.ConsumeIntegralInRange<std::uint32_t>(0, 5000);
        setAnimTicks(now);
        return true;
    }

    // --- operations

    // What kind of operation ran, for the door rule.
    enum class Kind { Key, Step, Frame, Edit, Reload, Door };

    // Runs one operation of `kind`, then checks what every operation keeps.
    template <typename Operation>
    void checked(Kind kind, Operation operation) {
        const Snapshot before = snapshot();
        operation();
        followDoorRule(before, kind);
        checkShownLevel();
    }

    void operate() {
        switch (input.ConsumeIntegralInRange(0, 17)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
                checked(Kind::Key, [&] {
                    const int scancode = pickScancode();
                    pressKey(scancode, input.ConsumeIntegral<std::uint8_t>());
                });
                break;
            case 5:
            case 6:
                checked(Kind::Step, [&] { dispatch(); });
                break;
            case 7:
            case 8:
            case 9:
            case 10:
                checked(Kind::Frame, [&] { frame(); });
                break;
            case 11:
                checked(Kind::Edit, [&] { rewrite(); });
                break;
            case 12:
                checked(Kind::Reload, [&] { reload(); });
                break;
            case 13:
                checked(Kind::Door, [&] { passDoor(); });
                break;
            case 14:
                checked(Kind::Step, [&] { walkDirectly(); });
                break;
            default:
                stroll();
                break;
        }
    }

    int pickScancode() {
        static constexpr int keys[] = {KEY_UP,    KEY_DOWN,  KEY_LEFT,      KEY_RIGHT,
                                       KEY_W,     KEY_A,     KEY_S,         KEY_D,
                                       KEY_SPACE, KEY_ENTER, KEY_ENTER_PAD, KEY_ESC};
        const int pick = input.ConsumeIntegralInRange(0, 13);
        if (pick < 12) return keys[pick];
        return input.ConsumeIntegralInRange(0, KEY_MAX - 1);
    }

    void pressKey(int scancode, std::uint8_t ascii) {
        const Snapshot before = snapshot();
        engine->handleKey(scancode << 8 | ascii);
        const Snapshot after = snapshot();
        // A key never moves the hero by itself: a walking key queues a step.
        FUZZ_CHECK(after.position == before.position && after.generation == before.generation);
        if (!isWalkingKey(scancode)) return;
        if (before.talking) {
            FUZZ_CHECK(after.queued == before.queued);  // dropped, not kept for later
            FUZZ_CHECK(after.facing == before.facing);
        } else {
            FUZZ_CHECK(after.queued == before.queued + 1 ||
                       before.queued == MessageQueue::MessageQueue::CAPACITY);
        }
    }

    void dispatch() {
        const Snapshot before = snapshot();
        engine->dispatchMessage();
        checkStep(before);
    }

    // A walking step as the engine delivers it: one cell at most, none while the
    // box shows.
    void checkStep(const Snapshot& before) {
        const Snapshot after = snapshot();
        if (after.generation != before.generation) return;
        FUZZ_CHECK(cellsBetween(before.position, after.position) <= 1);
        if (before.talking) {
            FUZZ_CHECK(after.position == before.position && after.facing == before.facing);
        }
    }

    void walkDirectly() {
        static constexpr std::int32_t directions[] = {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT};
        const Snapshot before = snapshot();
        const int result = session->walkHero(directions[input.ConsumeIntegralInRange(0, 3)]);
        if (before.talking) FUZZ_CHECK(result == LevelSession::STEP_REFUSED);
        checkStep(before);
    }

    // An arrow as a player presses it: the key, then the engine's frames at an even
    // pace until its step has ended, and one frame more (that frame's update is
    // where a door it ended on is taken). Or held down: the key again before each
    // of a number of frames, as the keyboard repeats it.
    void stroll() {
        static constexpr int arrows[] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT};
        const int scancode = arrows[input.ConsumeIntegralInRange(0, 3)];
        checked(Kind::Key, [&] { pressKey(scancode, 0); });
        const auto pace = input.ConsumeIntegralInRange<std::uint32_t>(40, 200);
        const bool held = input.ConsumeBool();
        const int frames = held ? input.ConsumeIntegralInRange(1, STROLL_FRAMES) : STROLL_FRAMES;
        for (int i = 0; i < frames; ++i) {
            const bool settled = !session->hero().isMoving() && engine->getQueue().isEmpty();
            if (held && i > 0) checked(Kind::Key, [&] { pressKey(scancode, 0); });
            checked(Kind::Frame, [&] {
                advanceClock(pace);
                frameAs(ENGINE_FRAME);
            });
            if (settled && !held) break;
        }
    }

    void advanceClock(std::uint32_t milliseconds) {
        now += milliseconds;
        setAnimTicks(now);
    }

    void frame() {
        switch (input.ConsumeIntegralInRange(0, 3)) {
            case 0:
                advanceClock(input.ConsumeIntegralInRange<std::uint32_t>(0, 40));
                break;
            case 1:
                advanceClock(input.ConsumeIntegralInRange<std::uint32_t>(0, 400));
                break;
            case 2:
                advanceClock(input.ConsumeIntegralInRange<std::uint32_t>(0, 100000));
                break;
            default:
                advanceClock(input.ConsumeIntegral<std::uint32_t>());
                break;
        }
        const int how = input.ConsumeIntegralInRange<int>(ENGINE_FRAME, UPDATE_DRAW_SHOW);
        if (how == ENGINE_FRAME && input.ConsumeBool()) setFpsTick(1);
        frameAs(how);
    }

    // How a frame runs: the engine's own (key, message, update, draw, show, fps), or
    // the session's update alone, with draw, or with draw and show.
    enum FrameKind { ENGINE_FRAME, UPDATE, UPDATE_DRAW, UPDATE_DRAW_SHOW };

    void frameAs(int how) {  // a FrameKind
        // Showing the picture (a 2x stretch onto the screen) is the same library code
        // every time and most of a frame's cost, under valgrind above all: past a
        // few in an input, frames stop after drawing.
        const bool shown = (how == ENGINE_FRAME || how == UPDATE_DRAW_SHOW) && shows < MAX_SHOWS;
        shows += shown ? 1 : 0;
        const Snapshot before = snapshot();
        if (how == ENGINE_FRAME) {
            if (shown) {
                engine->runFrame(fps);
            } else {  // the same frame without its show
                engine->dispatchMessage();
                engine->getScene().update(getAnimTicks());
                engine->renderAll();
            }
            checkStep(before);
            return;
        }
        session->update(now);
        if (how >= UPDATE_DRAW) session->draw();
        if (shown) session->show();
        // Only a door or a reload, both a change of level, move the hero in a frame.
        const Snapshot after = snapshot();
        if (after.generation == before.generation) {
            FUZZ_CHECK(after.position == before.position && after.path == before.path);
            FUZZ_CHECK(after.talking == before.talking);
        } else if (!(stepEnded(before) && before.onDoor)) {
            FUZZ_CHECK(showsOnlyWarnings());  // no door: the watch read a good file
        }
    }

    void rewrite() {
        const int map = input.ConsumeIntegralInRange(0, SESSION_MAPS - 1);
        const char* path = SESSION_MAP_PATHS[map];
        MapPlan& plan = plans[map];
        std::string text;
        switch (input.ConsumeIntegralInRange(0, 5)) {
            case 0:
                plan = MapPlan::draw(input, map, sessionScratchFolder());
                text = plan.text(map);
                break;
            case 1:
                plan.moveWall(input);
                text = plan.text(map);
                break;
            case 2:
                plan.removeDoor(input);
                text = plan.text(map);
                break;
            case 3:
                text = damage(plan.text(map), input);
                break;
            case 4:
                std::filesystem::remove(path);
                return;
            default:
                text = plan.text(map);  // saved again unchanged
                break;
        }
        writeFile(path, text);
        const int seconds = input.ConsumeIntegralInRange(0, 3);
        std::filesystem::last_write_time(
            path, std::filesystem::last_write_time(path) + std::chrono::seconds(seconds));
    }

    void reload() {
        const Snapshot before = snapshot();
        session->reload();
        const Snapshot after = snapshot();
        FUZZ_CHECK(after.path == before.path);
        if (after.generation == before.generation) {
            // Refused: the level stays, and the notice says why.
            FUZZ_CHECK(!session->errorText().empty());
            FUZZ_CHECK(after.position == before.position);
            return;
        }
        FUZZ_CHECK(showsOnlyWarnings());
        FUZZ_CHECK(!after.talking);
        checkPlacedOn(before.position);
    }

    // The hero stands on `wanted` when that is an open cell nobody else holds.
    void checkPlacedOn(Point wanted) {
        Level& level = session->currentLevel();
        if (!level.isOpen(wanted) || session->hero().getPosition() == wanted) return;
        Thing* there = level.grid().occupantAt(wanted);
        FUZZ_CHECK(there != nullptr && there != &session->hero());
    }

    void passDoor() {
        const std::vector<Door>& doors = session->currentLevel().doors().all();
        if (doors.empty()) return;
        const Door& door = doors[input.ConsumeIntegralInRange<std::size_t>(0, doors.size() - 1)];
        const std::string target = door.map;
        const std::string spawnName = door.spawn;
        const Snapshot before = snapshot();
        const bool passed = session->passThrough(door);
        const Snapshot after = snapshot();
        if (!passed) {
            FUZZ_CHECK(after.generation == before.generation && after.path == before.path);
            FUZZ_CHECK(after.position == before.position);
            FUZZ_CHECK(session->errorText().rfind("Door refused: ", 0) == 0);
            return;
        }
        FUZZ_CHECK(after.generation != before.generation && after.path == target);
        FUZZ_CHECK(!after.talking && after.facing == before.facing);
        Point spawn = VEC_ZERO;
        FUZZ_CHECK(session->currentLevel().findObjectCell(spawnName, spawn));
        checkPlacedOn(spawn);
    }

    // --- checks

    // The hero's last step has ended, and no update or step has looked at where.
    bool stepEnded(const Snapshot& before) const { return stepPending && !before.moving; }

    // A step that ends on a door takes it, or is refused with the reason shown, at
    // the first frame or step after it ended: the hero never walks on from a door it
    // stepped onto as if it were floor, and a frame or a step travels only from such a
    // step. The model follows the session's rules for the hero's last step: a reload
    // that leaves the hero on its cell keeps it (a door the new level has there then
    // counts), a door taken directly or a change of cell ends it.
    void followDoorRule(const Snapshot& before, Kind kind) {
        const Snapshot after = snapshot();
        const bool changedLevel = after.generation != before.generation;
        const bool walked = !changedLevel && after.position != before.position;
        const bool ended = stepEnded(before);
        const bool onDoor = ended && before.onDoor;
        // Seen by a frame's update, or by a step that walked or took a door.
        const bool seen =
            ended && (kind == Kind::Frame || walked || (kind == Kind::Step && changedLevel));
        if (seen) {
            if (onDoor)
                FUZZ_CHECK(changedLevel || session->errorText().rfind("Door refused: ", 0) == 0);
            stepPending = false;
        }
        // Keys and edits change no level; a step changes it only by taking such a door.
        if (kind == Kind::Key || kind == Kind::Edit) FUZZ_CHECK(!changedLevel);
        if (kind == Kind::Step && changedLevel) FUZZ_CHECK(onDoor && !before.talking);
        if (kind == Kind::Frame && after.path != before.path) FUZZ_CHECK(onDoor);
        if (changedLevel && !seen)
            stepPending = stepPending && kind != Kind::Door && after.position == before.position;
        if (walked) stepPending = true;
    }

    // A level just shown that nothing refused: the notice holds its warnings, if
    // it has any (a sign with nothing to say, a hero's start on a wall).
    bool showsOnlyWarnings() const {
        const bool warned = !session->currentLevel().warnings().empty();
        return session->errorText().empty() != warned;
    }

    Snapshot snapshot() {
        Being& hero = session->hero();
        const Point at = hero.getPosition();
        return Snapshot{at,
                        session->currentLevel().doors().at(at.x, at.y) != nullptr,
                        hero.isMoving() != 0,
                        hero.getFacing(),
                        session->generation(),
                        session->isTalking(),
                        engine->getQueue().getCount(),
                        session->currentPath()};
    }

    void checkShownLevel() {
        Level& level = session->currentLevel();
        Map::Map& grid = level.grid();
        Being& hero = session->hero();
        FUZZ_CHECK(grid.getWidth() == level.width() && grid.getHeight() == level.height());
        const bool heroPlaced = grid.occupantAt(hero.getPosition()) == &hero;
        // Not left behind on another level's grid either.
        FUZZ_CHECK(heroPlaced == (hero.isOnMap() != 0));
        std::size_t onMap = 0, listening = 0, waiting = 0;
        for (const auto& who : level.characters()) {
            listening += who->isListening() ? 1 : 0;
            waiting += who->hasStepQueued() ? 1 : 0;
            if (!who->isOnMap()) continue;  // the map had no free cell for it
            ++onMap;
            const Point at = who->getPosition();
            FUZZ_CHECK(level.isOpen(at));
            FUZZ_CHECK(grid.occupantAt(at) == who.get());
        }
        FUZZ_CHECK(level.characterSteps().size() == waiting);
        FUZZ_CHECK(session->isTalking() ? listening <= 1 : listening == 0);
        std::size_t occupied = 0;
        bool anyOpen = false, anyFree = false;
        for (std::int32_t y = 0; y < level.height(); ++y) {
            for (std::int32_t x = 0; x < level.width(); ++x) {
                const bool taken = grid.occupantAt(x, y) != nullptr;
                occupied += taken ? 1 : 0;
                anyOpen = anyOpen || level.isOpen({x, y});
                anyFree = anyFree || (level.isOpen({x, y}) && !taken);
            }
        }
        FUZZ_CHECK(occupied == onMap + (heroPlaced ? 1 : 0));
        FUZZ_CHECK(heroPlaced || !anyFree);
        FUZZ_CHECK(!heroPlaced || level.isOpen(hero.getPosition()) || !anyOpen);
        for (unsigned char c : session->errorText()) FUZZ_CHECK(c >= 0x20);
    }

    FuzzedDataProvider& input;
    MapPlan plans[SESSION_MAPS];
    std::unique_ptr<GameEngine> engine;  // owns the session
    LevelSession* session = nullptr;
    FpsCounter fps{15};
    std::uint32_t now = 0;
    int shows = 0;             // frames that showed the picture
    bool stepPending = false;  // the hero's last step, until something looks where it ended
};

}  // namespace

void runSessionModel(FuzzedDataProvider& input) {
    prepareSessionScratch();
    SessionRun(input).run();
}

}  // namespace tavofuzz
