/*
 * Builds real engines in a scratch folder, with generated picture sheets and a fake timer
 * installer, and checks what they set up, log, queue and draw. Keys go in through handleKey, which
 * queues a message; dispatchMessage or runFrame delivers it, and the effect is read from the
 * hero's cell, the logs or the screen's pixels. The engine pointer, status line, stop request,
 * logs and timer records are global, so the fixture resets them before each engine is built. A
 * replaced array allocator lets some tests refuse one of the engine's tables.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/StatusLine.h"
#include "engine/GameEngine.h"
#include "engine/StopRequest.h"
#include "engine/Timers.h"
#include "gfx/GraphicEngine.h"
#include "gfx/SpriteSet.h"
#include "gfx/TileSet.h"
#include "log/Logs.h"
#include "player/Player.h"
#include "support/Headless.h"
#include "world/Being.h"
#include "world/Direction.h"
#include "world/Map.h"

// Table allocation can be made to fail: the engine's tables are the only arrays
// this program allocates with the non-throwing form.
namespace {
int failNothrowArrayAt = -1;  // index of the call to refuse; -1 never
// Counts only while a refusal is armed, because the test for -1 comes first in the condition; a
// test sets it back to 0 before arming.
int nothrowArrayCalls = 0;
}  // namespace

// Replaces the library's function for the whole program, so it has to stand outside the unnamed
// namespace. With failNothrowArrayAt at 2, calls 0 and 1 succeed, the third returns null, and
// later calls succeed again because the count has moved on.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (failNothrowArrayAt >= 0 && nothrowArrayCalls++ == failNothrowArrayAt) return nullptr;
    try {
        return ::operator new[](size);
    } catch (...) {
        // The function is noexcept: a bad_alloc leaving it would end the program, where callers of
        // this form expect null.
        return nullptr;
    }
}

namespace {

constexpr int GROUND = 30;      // colour of tile 5 in the test sheet
constexpr int FRAME_BASE = 40;  // frame c of the test hero is colour FRAME_BASE + c
constexpr int RED = 3;          // in the test palette

// Packs a key as Allegro's readkey does, scancode in the high byte and ASCII in the low one. Arrow
// keys have no character, hence the default 0.
int keyValue(int scancode, int ascii = 0) { return (scancode << 8) | ascii; }

struct TimerCall {
    void (*proc)();
    int milliseconds;
};
// Calls in the order made. Global because the installer is a plain function pointer and cannot
// carry a fixture with it.
std::vector<TimerCall> timerCalls;
// What the fake installer answers: 0 for success, as install_int does, and -1 in the test of
// failing timers.
int timerResult = 0;

// Records the procedure without starting it, so no timer ticks arrive behind a test's back and
// frames depend only on the ticks a test sets.
int fakeInstallTimer(void (*proc)(), int milliseconds) {
    timerCalls.push_back({proc, milliseconds});
    return timerResult;
}

// Fills the sheet with cells 16 pixels high, numbered row by row, cell i in the single colour
// firstColour + i. A drawn cell can then be told by its colour: in the 128 pixel wide tile sheet
// starting at GROUND - 5 = 25, cell 5 lies at x = 80, y = 0 and has colour 30.
void saveSheet(const char* name, int w, int h, int cellW, int firstColour) {
    tavotest::BitmapPtr sheet = tavotest::makeBitmap(w, h);
    for (int i = 0; i < (w / cellW) * (h / 16); ++i) {
        int x = (i % (w / cellW)) * cellW;
        int y = (i / (w / cellW)) * 16;
        rectfill(sheet.get(), x, y, x + cellW - 1, y + 15, firstColour + i);
    }
    PALETTE pal;
    get_palette(pal);
    ASSERT_EQ(save_pcx(name, sheet.get(), pal), 0);
}

class GameEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        tavotest::clearScreen();
        // Has to exist before the sheets are saved and the logs opened: both use bare file names,
        // and the logs are read back through this folder.
        dir = std::make_unique<tavotest::ScratchDir>();
        saveSheet("tilepal.pcx", 128, 64, 16, GROUND - 5);
        saveSheet("npc.pcx", 192, 16, 16, FRAME_BASE);
        // Every engine clears Tormaly when it goes; one left set is a fault.
        ASSERT_EQ(Tormaly, nullptr);
        engineCount = 0;
        // A request outlives the engine it was meant for; one left set would end the next test's
        // run at once.
        clearStopRequest();
        // Tests compare the line reached after construction, so each starts from 0.
        statusLine = 0;
        timerCalls.clear();
        timerResult = 0;
        // Must be in place before an engine is built, since the constructor installs the timers.
        GameEngine::timerInstaller = fakeInstallTimer;
        // The constructor already writes to the logs, so they are opened first.
        ASSERT_EQ(openGameLog(), 0);
        ASSERT_EQ(openErrorLog(), 0);
    }

    void TearDown() override {
        clearStopRequest();
        // The logs are files in the scratch folder, so they are closed before it goes.
        closeGameLog();
        closeErrorLog();
        // Disarms a refusal that a test ending early may have left armed.
        failNothrowArrayAt = -1;
        dir.reset();
    }

    // Each log as it stands on disk so far.
    std::string gameLogText() {
        // Text still in the stream's buffer would be missing from the file.
        gameLog.flush();
        return dir->read("tavo.log");
    }
    std::string errorLogText() {
        errorLog.flush();
        return dir->read("tavo_err.txt");
    }

    // Needs a first player; an engine built without a map has none, and getPlayer(0) is null
    // there.
    static Being* hero(GameEngine& engine) { return engine.getPlayer(0)->getHero(); }

    std::unique_ptr<tavotest::ScratchDir> dir;
};

TEST_F(GameEngineTest, BuildsTheFixedWorld) {
    GameEngine engine;
    EXPECT_EQ(Tormaly, &engine);
    EXPECT_EQ(engine.getMapCount(), 1);
    EXPECT_EQ(engine.getGfxSetCount(), 2);
    EXPECT_EQ(engine.getGraphicEngineCount(), 1);
    EXPECT_EQ(engine.getPlayerCount(), 1);
    Map::Map* map = engine.getMap(0);
    EXPECT_EQ(map->getWidth(), 20);
    EXPECT_EQ(map->getHeight(), 14);
    // The last cell of the 20 x 14 map, so the ground reaches the far corner.
    EXPECT_EQ(map->tileGraphic(19, 13), 5u);
    EXPECT_EQ(map->occupantAt(2, 2), hero(engine));
    EXPECT_FALSE(engine.getGfxSet(0)->isEmpty());
    EXPECT_FALSE(engine.getGfxSet(1)->isEmpty());
    EXPECT_EQ(statusLine, 3);  // the map's line and one per loaded sheet
    EXPECT_NE(gameLogText().find("GameEngine::PseudoLoadGame counts = 1, 2, 1, 1\n"),
              std::string::npos);
}

TEST_F(GameEngineTest, InstallsBothTimers) {
    // A nonzero start, so that the 0 expected below proves the engine reset the ticks.
    setAnimTicks(777);
    GameEngine engine;
    ASSERT_EQ(timerCalls.size(), 2u);
    EXPECT_EQ(timerCalls[0].proc, &animTIMER);
    EXPECT_EQ(timerCalls[0].milliseconds, 1);
    EXPECT_EQ(timerCalls[1].proc, &fpsTIMER);
    EXPECT_EQ(timerCalls[1].milliseconds, 1000);
    EXPECT_EQ(getAnimTicks(), 0u);
}

TEST_F(GameEngineTest, TimersThatCannotBeInstalledAreLogged) {
    timerResult = -1;
    setAnimTicks(777);
    GameEngine engine;
    // Ticks are reset only when the timer went in; here the old value stays.
    EXPECT_EQ(getAnimTicks(), 777u);
    std::string log = errorLogText();
    EXPECT_NE(log.find("install_int( animTIMER, 1 ) FAILED!!\n"), std::string::npos);
    EXPECT_NE(log.find("install_int( fpsTIMER, 1000 ) FAILED!!\n"), std::string::npos);
}

TEST_F(GameEngineTest, GameIniChoosesTheSpriteSheetAndIsEchoed) {
    saveSheet("tall.pcx", 192, 32, 16, FRAME_BASE);
    dir->write("game.ini", "CharacterSet = tall.pcx\nCharacterSizeX = 16\nCharacterSizeY = 32\n");
    GameEngine engine;
    auto* sprites = static_cast<SpriteSet*>(engine.getGfxSet(1));
    EXPECT_EQ(sprites->cellHeight(), 32);
    // The sheet is 32 pixels high: one row at the height from game.ini, where the default 16 would
    // give two.
    EXPECT_EQ(sprites->getRows(), 1);
    std::string log = gameLogText();
    EXPECT_NE(log.find("CharacterSet = tall.pcx\nCharacterSizeX = 16\nCharacterSizeY = 32\n"
                       "GameEngine::PseudoLoadGame counts = 1, 2, 1, 1\n"),
              std::string::npos)
        << log;
}

TEST_F(GameEngineTest, MissingPicturesLeaveEmptySetsAndTheWorldStands) {
    // Read before the sheet is loaded, so this missing name replaces the npc.pcx that SetUp saved.
    dir->write("game.ini", "CharacterSet = nowhere.pcx");
    std::remove("tilepal.pcx");
    GameEngine engine;
    EXPECT_TRUE(engine.getGfxSet(0)->isEmpty());
    EXPECT_TRUE(engine.getGfxSet(1)->isEmpty());
    // Only the map's line; a sheet that fails to load adds none.
    EXPECT_EQ(statusLine, 1);
    FpsCounter fps(RED);
    // Drawing with both sets empty must get through a whole frame.
    engine.runFrame(fps);
    EXPECT_EQ(hero(engine)->getPosition(), (Point{2, 2}));
}

TEST_F(GameEngineTest, SecondEngineIsBlockedFromTormaly) {
    GameEngine first;
    {
        GameEngine second;
        EXPECT_EQ(Tormaly, &first);
        EXPECT_EQ(engineCount, 2);
        errorLog << "next";
        std::string log = errorLogText();
        EXPECT_NE(log.find("GameEngine::GameEngine Attemp to reset Tormaly pointer blocked\n"),
                  std::string::npos);
    }
    errorLog << "|next";
    std::string log = errorLogText();
    std::ostringstream expected;
    // The text stops before the second engine's own address, which is not kept here.
    expected << "GameEngine::~GameEngine  Tormaly = " << static_cast<void*>(&first)
             << " || this = ";
    size_t at = log.find(expected.str());
    ASSERT_NE(at, std::string::npos) << log;
    // No line end: what follows continues the same line.
    EXPECT_NE(log.find("|next", at), std::string::npos);
    EXPECT_EQ(log.find('\n', at), std::string::npos);
}

// Only the engine Tormaly names clears it: the blocked second one leaves it be.
TEST_F(GameEngineTest, TormalyIsClearedWithTheEngineItNames) {
    {
        GameEngine first;
        { GameEngine second; }
        EXPECT_EQ(Tormaly, &first);
    }
    EXPECT_EQ(Tormaly, nullptr);
}

struct KeyCase {
    const char* name;
    int key;
    std::uint32_t type;
    std::int32_t param;
    // The hero starts at (2, 2). The cell changes on dispatch, before the step has been animated.
    Point heroAfterDispatch;
    const char* logged;  // what the main log gains
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

// Takes its set-up from GameEngineTest and its rows from the parameter interface.
class GameEngineKeys : public GameEngineTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(GameEngineKeys, KeyIsQueuedAndDeliveredInOneFrame) {
    const KeyCase& c = GetParam();
    GameEngine engine;
    // The constructor has already logged, so the text up to here is cut off before comparing.
    std::string before = gameLogText();
    engine.handleKey(c.key);
    // handleKey leaves the message it queued as the current one, so it can be checked before
    // delivery.
    EXPECT_EQ(engine.getCurrentMessage().type, c.type);
    EXPECT_EQ(engine.getCurrentMessage().param, c.param);
    EXPECT_EQ(engine.getQueue().getCount(), 1);
    engine.dispatchMessage();
    EXPECT_TRUE(engine.getQueue().isEmpty());
    EXPECT_EQ(hero(engine)->getPosition(), c.heroAfterDispatch);
    EXPECT_EQ(gameLogText().substr(before.size()), c.logged);
}

// Up lowers y and left lowers x, by one cell a key. A key that is no direction goes out as
// MSG_XCHAR with its full value, scancode and ASCII, and leaves the hero in place.
INSTANTIATE_TEST_SUITE_P(
    Keys, GameEngineKeys,
    ::testing::Values(KeyCase{"W", keyValue(KEY_W, 'w'), MSG_MOVE, DIR_UP, {2, 1}, ""},
                      KeyCase{"S", keyValue(KEY_S, 's'), MSG_MOVE, DIR_DOWN, {2, 3}, ""},
                      KeyCase{"A", keyValue(KEY_A, 'a'), MSG_MOVE, DIR_LEFT, {1, 2}, ""},
                      KeyCase{"D", keyValue(KEY_D, 'd'), MSG_MOVE, DIR_RIGHT, {3, 2}, ""},
                      KeyCase{"Up", keyValue(KEY_UP), MSG_MOVE, DIR_UP, {2, 1}, ""},
                      KeyCase{"Down", keyValue(KEY_DOWN), MSG_MOVE, DIR_DOWN, {2, 3}, ""},
                      KeyCase{"Left", keyValue(KEY_LEFT), MSG_MOVE, DIR_LEFT, {1, 2}, ""},
                      KeyCase{"Right", keyValue(KEY_RIGHT), MSG_MOVE, DIR_RIGHT, {3, 2}, ""},
                      KeyCase{"Space",
                              keyValue(KEY_SPACE, ' '),
                              MSG_XCHAR,
                              keyValue(KEY_SPACE, ' '),
                              {2, 2},
                              "XCHAR message queued\nXCHAR message caught\n"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(GameEngineTest, MoveMessageAddressesTheFirstPlayersHeroOnTheFirstMap) {
    GameEngine engine;
    engine.handleKey(keyValue(KEY_RIGHT));
    EXPECT_EQ(engine.getCurrentMessage().subject, hero(engine));
    EXPECT_EQ(engine.getCurrentMessage().context, engine.getMap(0));
}

TEST_F(GameEngineTest, EscStopsTheLoopQueuesNothingAndSaysSoInRed) {
    GameEngine engine;
    // Building the engine writes status lines on the screen, which would mix with the text
    // compared below.
    tavotest::clearScreen();
    FpsCounter fps(RED);
    engine.handleKey(keyValue(KEY_ESC, 27));
    EXPECT_FALSE(engine.isRunning());
    EXPECT_TRUE(engine.getQueue().isEmpty());
    tavotest::BitmapPtr expected = tavotest::makeBitmap(640, 8);
    textout_ex(expected.get(), font, "Escape Key pressed!", 0, 0, RED, 0);
    // The text has 19 characters of 8 pixels, so 152 columns are compared.
    for (int x = 0; x < 19 * 8; ++x) {
        for (int y = 0; y < 8; ++y)
            ASSERT_EQ(getpixel(screen, x, y), getpixel(expected.get(), x, y));
    }
}

TEST_F(GameEngineTest, AStopRequestEndsTheLoopBeforeItsNextFrame) {
    GameEngine engine;
    tavotest::clearScreen();
    requestStop(SIGTERM);
    EXPECT_EQ(engine.run(), GameEngine::ENDED_BY_REQUEST);
    EXPECT_FALSE(engine.isRunning());
    // Not one frame: nothing was drawn.
    EXPECT_EQ(tavotest::countPixels(screen, 0, 0, 640, 480, 0), 640 * 480);
}

// The request comes from another thread while the loop runs, as the stop
// watcher's does; a loop that never looked would run until the test timed out.
TEST_F(GameEngineTest, AStopRequestFromAnotherThreadEndsARunningLoop) {
    GameEngine engine;
    std::thread requester([] {
        // Gives the loop time to start, so the request meets it running; should it come earlier,
        // run still ends the same way.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        requestStop(0);
    });
    const int ended = engine.run();
    requester.join();
    EXPECT_EQ(ended, GameEngine::ENDED_BY_REQUEST);
    EXPECT_FALSE(engine.isRunning());
}

TEST_F(GameEngineTest, InactivePlayerSendsItsKeysToTheFixedTable) {
    GameEngine engine;
    // With the player inactive, W no longer means a step: it travels as a plain character, without
    // hero or map.
    engine.getPlayer(0)->setActive(0);
    engine.handleKey(keyValue(KEY_W, 'w'));
    const Message& m = engine.getCurrentMessage();
    EXPECT_EQ(m.type, MSG_XCHAR);
    EXPECT_EQ(m.param, keyValue(KEY_W, 'w'));
    EXPECT_EQ(m.context, nullptr);
    EXPECT_EQ(m.subject, nullptr);
    // The arrows ignore the player's state.
    engine.dispatchMessage();
    // The character was dispatched first because each dispatch delivers one message; the arrow is
    // then alone in the queue.
    engine.handleKey(keyValue(KEY_UP));
    engine.dispatchMessage();
    EXPECT_EQ(hero(engine)->getPosition(), (Point{2, 1}));
}

TEST_F(GameEngineTest, OneMessagePerDispatchInOrder) {
    GameEngine engine;
    engine.handleKey(keyValue(KEY_RIGHT));
    engine.handleKey(keyValue(KEY_SPACE, ' '));
    EXPECT_EQ(engine.getQueue().getCount(), 2);
    engine.dispatchMessage();
    EXPECT_EQ(engine.getCurrentMessage().type, MSG_MOVE);
    EXPECT_EQ(engine.getQueue().getCount(), 1);
    engine.dispatchMessage();
    EXPECT_EQ(engine.getCurrentMessage().type, MSG_XCHAR);
    engine.dispatchMessage();  // empty: the last message stays current
    EXPECT_EQ(engine.getCurrentMessage().type, MSG_XCHAR);
}

TEST_F(GameEngineTest, UnknownClassesAndIncompleteMovesAreDropped) {
    GameEngine engine;
    Being* h = hero(engine);
    // The second row carries a complete move under another class, so only its class can cause the
    // drop; the last two are moves lacking the map or the hero.
    Message messages[] = {
        {MSG_RESERVED_0001, 0, nullptr, nullptr},
        {MSG_RESERVED_0202, DIR_RIGHT, engine.getMap(0), h},
        {MSG_MOVE, DIR_RIGHT, nullptr, h},
        {MSG_MOVE, DIR_RIGHT, engine.getMap(0), nullptr},
    };
    for (Message& m : messages) ASSERT_EQ(engine.postMessage(m), 0);
    for (int i = 0; i < 4; ++i) engine.dispatchMessage();
    EXPECT_EQ(h->getPosition(), (Point{2, 2}));
    EXPECT_TRUE(engine.getQueue().isEmpty());
}

TEST_F(GameEngineTest, FullQueueRefusesPostsAndACharacterIsLoggedAsRefused) {
    GameEngine engine;
    Message m = {MSG_XCHAR, 1, nullptr, nullptr};
    // Leaves one of the 64 slots free, so the next key still fits and the one after it does not.
    for (int i = 0; i < 63; ++i) ASSERT_EQ(engine.postMessage(m), 0);
    std::string before = gameLogText();
    engine.handleKey(keyValue(KEY_SPACE, ' '));  // takes the last slot
    EXPECT_EQ(gameLogText().substr(before.size()), "XCHAR message queued\n");
    EXPECT_EQ(engine.postMessage(m), -2);
    // The free function passes on the engine's own -2, distinct from the -1 it gives when there is
    // no engine.
    EXPECT_EQ(postEngineMessage(MSG_XCHAR, 2, nullptr, nullptr), -2);
    before = gameLogText();
    engine.handleKey(keyValue(KEY_SPACE, ' '));
    EXPECT_EQ(gameLogText().substr(before.size()), "XCHAR message refused: queue full\n");
    EXPECT_EQ(engine.getQueue().getCount(), 64);
}

TEST_F(GameEngineTest, PostEngineMessageNeedsAnEngine) {
    EXPECT_EQ(postEngineMessage(MSG_XCHAR, 1, nullptr, nullptr), -1);
    {
        GameEngine engine;
        EXPECT_EQ(postEngineMessage(MSG_XCHAR, 7, nullptr, nullptr), 0);
        // Popped straight from the queue, without a dispatch, to see the posted message itself.
        EXPECT_EQ(engine.getQueue().pop().param, 7);
    }
    // The engine is gone: a late post finds no engine rather than freed memory.
    EXPECT_EQ(Tormaly, nullptr);
    EXPECT_EQ(postEngineMessage(MSG_XCHAR, 8, nullptr, nullptr), -1);
}

TEST_F(GameEngineTest, FrameShowsTheWorldAtTwiceItsSize) {
    GameEngine engine;
    tavotest::clearScreen();
    FpsCounter fps(RED);
    engine.runFrame(fps);
    // Ground everywhere but the hero's cell (2, 2): screen (64, 96), 32x32.
    EXPECT_EQ(tavotest::countPixels(screen, 0, 32, 64, 448, GROUND), 64 * 448);
    // Frame 7 is the one shown before any step; after a step to the right it is frame 4.
    EXPECT_EQ(tavotest::countPixels(screen, 64, 96, 32, 32, FRAME_BASE + 7), 32 * 32);
    EXPECT_EQ(tavotest::countPixels(screen, 0, 0, 640, 32, GROUND), 0);
}

TEST_F(GameEngineTest, ArrowStepIsAnimatedOverTheFollowingFrames) {
    GameEngine engine;
    FpsCounter fps(RED);
    setAnimTicks(0);
    engine.handleKey(keyValue(KEY_RIGHT));
    engine.runFrame(fps);  // dispatch and first draw: still on the old cell
    EXPECT_EQ(tavotest::countPixels(screen, 64, 96, 32, 32, FRAME_BASE + 4), 32 * 32);
    // Four frames, at ticks 126, 252, 378 and 504, finish the step. The hero's picture then stands
    // at x = 3 * 32 = 96.
    for (std::uint32_t t = 126; t <= 4 * 126; t += 126) {
        setAnimTicks(t);
        engine.runFrame(fps);
    }
    EXPECT_EQ(hero(engine)->isMoving(), 0);
    EXPECT_EQ(tavotest::countPixels(screen, 96, 96, 32, 32, FRAME_BASE + 4), 32 * 32);
}

struct AllocationCase {
    const char* name;
    int failAt;  // which table: 0 maps, 1 sets, 2 renderers, 3 players
    // As logged: maps, sets, renderers, players. Without maps the players are 0 too, though their
    // own table was not refused.
    const char* counts;
};

void PrintTo(const AllocationCase& c, std::ostream* out) { *out << c.name; }

class GameEngineTables : public GameEngineTest,
                         public ::testing::WithParamInterface<AllocationCase> {};

TEST_P(GameEngineTables, WorldWithoutATableStillRunsAndEnds) {
    const AllocationCase& c = GetParam();
    nothrowArrayCalls = 0;
    failNothrowArrayAt = c.failAt;
    {
        GameEngine engine;
        // Disarmed once the engine is built, so that only its tables are affected.
        failNothrowArrayAt = -1;
        FpsCounter fps(RED);
        // An arrow, a letter and a plain character take different ways through handleKey, and each
        // must cope with the missing table.
        for (int key : {keyValue(KEY_RIGHT), keyValue(KEY_D, 'd'), keyValue(KEY_SPACE, ' ')}) {
            engine.handleKey(key);
            engine.runFrame(fps);
        }
    }
    std::string log = gameLogText();
    EXPECT_NE(log.find(std::string("GameEngine::PseudoLoadGame counts = ") + c.counts + "\n"),
              std::string::npos)
        << log;
}

INSTANTIATE_TEST_SUITE_P(Tables, GameEngineTables,
                         ::testing::Values(AllocationCase{"maps", 0, "0, 2, 1, 0"},
                                           AllocationCase{"sets", 1, "1, 0, 1, 1"},
                                           AllocationCase{"renderers", 2, "1, 2, 0, 1"},
                                           AllocationCase{"players", 3, "1, 2, 1, 0"}),
                         [](const ::testing::TestParamInfo<AllocationCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(GameEngineTest, EngineWithoutAMapHasNoHeroAndEndsQuietly) {
    nothrowArrayCalls = 0;
    failNothrowArrayAt = 0;
    {
        GameEngine engine;
        failNothrowArrayAt = -1;
        // Calling the hero helper here would go through this null pointer.
        EXPECT_EQ(engine.getPlayer(0), nullptr);
    }
    // Read after the engine is gone, so anything its destructor wrote would be in the text.
    std::string log = errorLogText();
    EXPECT_EQ(log.find("GameEngine::~GameEngine"), std::string::npos);
    EXPECT_EQ(log.find("hero @"), std::string::npos);
}

}  // namespace
