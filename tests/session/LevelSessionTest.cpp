// A map world while it runs, through the real loader and real TMX text written
// into a scratch folder: doors and where they put the hero, what the action key
// reads, and what a reload of the shown map keeps. No fades: doors are taken with
// passThrough, and update() only runs where no door is near.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "actors/Character.h"
#include "engine/FpsCounter.h"
#include "engine/GameEngine.h"
#include "engine/Timers.h"
#include "level/LevelData.h"
#include "level/LevelLoader.h"
#include "log/Logs.h"
#include "session/LevelSession.h"
#include "session/SessionFixture.h"
#include "support/Headless.h"
#include "world/Direction.h"

namespace {

using namespace sessiontest;

class LevelSessionTest : public SessionTest {};

// ---- Doors -----------------------------------------------------------------

TEST_F(LevelSessionTest, ADoorPutsTheHeroOnTheSpawnCellFacingTheWayItCame) {
    MapText a;
    a.objects = door(2, {3, 1}, "rooms/b.tmx", "arrive");
    write("a.tmx", a);
    std::filesystem::create_directory("rooms");
    MapText b;
    b.w = 12;
    b.h = 9;
    b.hero = {0, 0};
    b.tiles = "../tiles.bmp";
    b.objects = pointAt(2, "arrive", {7, 6});
    write("rooms/b.tmx", b);

    std::unique_ptr<LevelSession> session = start("a.tmx");
    ASSERT_NE(session, nullptr) << error.message();
    Level& first = session->currentLevel();
    ASSERT_EQ(session->walkHero(DIR_RIGHT), 0);  // (1,1) -> (2,1), the cell before the door
    ASSERT_EQ(session->hero().getPosition(), (Point{2, 1}));
    ASSERT_EQ(first.doors().all().size(), 1u);
    const Door taken = first.doors().all().front();

    ASSERT_TRUE(session->passThrough(taken)) << session->errorText();
    EXPECT_EQ(session->currentPath(), "rooms/b.tmx");
    EXPECT_NE(&session->currentLevel(), &first);
    EXPECT_EQ(session->currentLevel().width(), 12);
    EXPECT_EQ(session->hero().getPosition(), (Point{7, 6}));
    EXPECT_EQ(session->hero().getFacing(), DIR_RIGHT);
    EXPECT_TRUE(occupiedBy(session->currentLevel(), {7, 6}, &session->hero()));
    EXPECT_FALSE(first.grid().isOccupied(2, 1)) << "the hero is still on the map it left";
    EXPECT_EQ(session->errorText(), "");
}

TEST_F(LevelSessionTest, ASpawnCellTakenByACharacterGivesTheNearestFreeCell) {
    MapText a;
    a.objects = door(2, {3, 1}, "b.tmx", "arrive");
    write("a.tmx", a);
    MapText b;
    b.hero = {0, 0};
    // Walls on three sides of (5,3): its one free neighbour is (5,4).
    b.walls = {{5, 2}, {4, 3}, {6, 3}};
    b.objects = pointAt(2, "arrive", {5, 3}) + pointAt(3, "bob", {5, 3}, "npc");
    write("b.tmx", b);

    std::unique_ptr<LevelSession> session = start("a.tmx");
    ASSERT_NE(session, nullptr) << error.message();
    ASSERT_TRUE(session->passThrough(session->currentLevel().doors().all().front()))
        << session->errorText();
    Level& there = session->currentLevel();
    ASSERT_EQ(there.characters().size(), 1u);
    Character& bob = *there.characters().front();
    EXPECT_EQ(bob.getPosition(), (Point{5, 3}));
    EXPECT_EQ(session->hero().getPosition(), (Point{5, 4}));
    EXPECT_TRUE(occupiedBy(there, {5, 4}, &session->hero()));
    EXPECT_TRUE(occupiedBy(there, {5, 3}, &bob));
}

TEST_F(LevelSessionTest, AMapVisitedBeforeComesBackAsItWasLeft) {
    MapText a;
    a.objects = door(2, {3, 1}, "b.tmx", "arrive") + pointAt(3, "back", {1, 4}) +
                pointAt(4, "ann", {7, 4}, "npc", {{"text", "Hi."}});
    write("a.tmx", a);
    MapText b;
    b.hero = {0, 0};
    b.objects = pointAt(2, "arrive", {5, 3}) + door(3, {8, 5}, "a.tmx", "back");
    write("b.tmx", b);

    std::unique_ptr<LevelSession> session = start("a.tmx");
    ASSERT_NE(session, nullptr) << error.message();
    Level& first = session->currentLevel();
    ASSERT_EQ(first.characters().size(), 1u);
    Character* ann = first.characters().front().get();
    ASSERT_EQ(first.grid().moveThing(ann, DIR_UP), 0);
    ASSERT_EQ(ann->getPosition(), (Point{7, 3}));

    ASSERT_TRUE(session->passThrough(first.doors().all().front())) << session->errorText();
    Level& second = session->currentLevel();
    ASSERT_NE(&second, &first);
    ASSERT_TRUE(session->passThrough(second.doors().all().front())) << session->errorText();

    EXPECT_EQ(&session->currentLevel(), &first) << "the map was read again";
    EXPECT_EQ(session->currentPath(), "a.tmx");
    ASSERT_EQ(first.characters().size(), 1u);
    EXPECT_EQ(first.characters().front().get(), ann);
    EXPECT_EQ(ann->getPosition(), (Point{7, 3}));
    EXPECT_EQ(first.characterAt({7, 3}), ann);
    EXPECT_EQ(first.characterAt({7, 4}), nullptr);
    EXPECT_EQ(session->hero().getPosition(), (Point{1, 4}));
    EXPECT_TRUE(occupiedBy(first, {1, 4}, &session->hero()));
    EXPECT_FALSE(first.grid().isOccupied(1, 1)) << "the hero's old cell is still taken";

    // And back again: the other map too is the one left.
    ASSERT_TRUE(session->passThrough(first.doors().all().front()));
    EXPECT_EQ(&session->currentLevel(), &second);
    EXPECT_EQ(session->hero().getPosition(), (Point{5, 3}));
}

// The first map's path as typed on the command line and the same path as a door
// names it must be one map, not two copies.
TEST_F(LevelSessionTest, ADoorBackToTheFirstMapFindsItWhateverItsPathWasTyped) {
    MapText a;
    a.objects = door(2, {3, 1}, "b.tmx", "arrive") + pointAt(3, "back", {1, 4});
    write("a.tmx", a);
    MapText b;
    b.objects = pointAt(2, "arrive", {5, 3}) + door(3, {8, 5}, "a.tmx", "back");
    write("b.tmx", b);

    std::unique_ptr<LevelSession> session = start("./a.tmx");
    ASSERT_NE(session, nullptr) << error.message();
    Level& first = session->currentLevel();
    ASSERT_TRUE(session->passThrough(first.doors().all().front())) << session->errorText();
    ASSERT_TRUE(session->passThrough(session->currentLevel().doors().all().front()));
    EXPECT_EQ(&session->currentLevel(), &first) << "the first map was read a second time";
}

TEST_F(LevelSessionTest, ADoorThatCannotBeOpenedRefusesTheStepAndSaysWhy) {
    std::string broken = tmxText(MapText{});
    broken.resize(broken.size() / 2);  // cut in the middle of the layer's data
    MapText noSpawn;
    noSpawn.objects = pointAt(2, "elsewhere", {4, 4});

    struct Case {
        const char* what;
        std::string target;  // the file's text; empty: there is no file
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"target file missing", "", "Door refused: x.tmx: cannot read the file"},
        {"target not a map", broken, "Door refused: x.tmx:"},
        {"spawn object missing", tmxText(noSpawn),
         "Door refused: x.tmx: no object named 'arrive' to arrive at"},
    };
    MapText a;
    a.objects = door(2, {2, 1}, "x.tmx", "arrive");
    write("a.tmx", a);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("x.tmx");
        if (!c.target.empty()) write("x.tmx", c.target);

        std::unique_ptr<LevelSession> session = start("a.tmx");
        ASSERT_NE(session, nullptr) << error.message();
        Level& first = session->currentLevel();
        ASSERT_EQ(session->hero().getFacing(), DIR_DOWN);

        // The step onto the door: refused, the hero only turns to face it.
        EXPECT_EQ(session->walkHero(DIR_RIGHT), LevelSession::STEP_REFUSED);
        EXPECT_EQ(session->hero().getPosition(), (Point{1, 1}));
        EXPECT_EQ(session->hero().getFacing(), DIR_RIGHT);
        EXPECT_FALSE(session->hero().isMoving());
        EXPECT_TRUE(occupiedBy(first, {1, 1}, &session->hero()));
        EXPECT_EQ(session->errorText().rfind(c.expected, 0), 0u) << session->errorText();

        // The same door taken directly.
        EXPECT_FALSE(session->passThrough(first.doors().all().front()));
        EXPECT_EQ(&session->currentLevel(), &first);
        EXPECT_EQ(session->currentPath(), "a.tmx");
        EXPECT_EQ(session->hero().getPosition(), (Point{1, 1}));
        EXPECT_TRUE(occupiedBy(first, {1, 1}, &session->hero()));
        EXPECT_EQ(session->errorText().rfind(c.expected, 0), 0u) << session->errorText();
    }
    // The broken file's reason carries the line the reader stopped at.
    write("x.tmx", broken);
    EXPECT_EQ(loader().load("x.tmx", error), nullptr);
    EXPECT_EQ(error.file, "x.tmx");
    EXPECT_GT(error.line, 0);
}

// A door that lacks `map` or `spawn` (other games' maps have warps of their own)
// is left out with a warning naming it; the map plays without it.
TEST_F(LevelSessionTest, AMapWithAnIncompleteDoorPlaysWithoutItAndWarns) {
    const std::vector<std::vector<std::pair<std::string, std::string>>> cases = {
        {{"spawn", "x"}},
        {{"map", "a.tmx"}},
        {{"map", ""}, {"spawn", "x"}},
        {},
    };
    for (const auto& props : cases) {
        SCOPED_TRACE(properties(props));
        MapText m;
        m.objects = areaOf(7, "warp", Rect(6, 2, 1, 1), props) + door(8, {2, 2}, "d.tmx", "hero");
        write("d.tmx", m);
        std::unique_ptr<Level> level = loader().load("d.tmx", error);
        ASSERT_NE(level, nullptr) << error.message();
        EXPECT_EQ(level->doors().at(6, 2), nullptr);
        EXPECT_NE(level->doors().at(2, 2), nullptr);
        ASSERT_EQ(level->warnings().size(), 1u);
        EXPECT_EQ(level->warnings()[0],
                  "d.tmx: object 7 'warp7': a warp needs the properties 'map' and 'spawn'; this "
                  "one is left out");
    }
}

// What the error log holds from `from` on.
std::string logSince(std::size_t from) {
    std::ifstream in("tavo_err.txt");
    std::ostringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    return from < text.size() ? text.substr(from) : "";
}

std::size_t logSize() { return logSince(0).size(); }

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A level's warnings show above the picture when it is shown, for WARNING_MS
// from the first frame, and go to the error log once each time it is read.
TEST_F(LevelSessionTest, ALevelsWarningsShowForAWhileAndAreLoggedOncePerRead) {
    ASSERT_EQ(openErrorLog(), 0);
    const std::size_t before = logSize();
    MapText b;
    b.objects = pointAt(2, "arrive", {5, 3}) + areaOf(4, "sign", Rect(3, 4, 1, 1), {}) +
                door(5, {8, 5}, "a.tmx", "hero");
    write("b.tmx", b);
    MapText a;
    a.objects = door(2, {3, 1}, "b.tmx", "arrive") + areaOf(7, "warp", Rect(6, 2, 1, 1), {}) +
                areaOf(8, "sign", Rect(6, 4, 1, 1), {});
    write("a.tmx", a);
    const std::string warpWarning =
        "a.tmx: object 7 'warp7': a warp needs the properties 'map' and 'spawn'; this one is "
        "left out";
    const std::string signWarning =
        "a.tmx: object 8 'sign8': a sign needs the property 'text'; this one is left out";

    std::unique_ptr<LevelSession> session = start("a.tmx");
    ASSERT_NE(session, nullptr) << error.message();
    EXPECT_EQ(session->errorText(), "2 warnings (see tavo_err.txt), the first: " + warpWarning);
    const std::uint32_t first = 1000;
    session->update(first);
    session->update(first + LevelSession::WARNING_MS - 1);
    EXPECT_NE(session->errorText(), "") << "gone before its time";
    session->update(first + LevelSession::WARNING_MS);
    EXPECT_EQ(session->errorText(), "");

    // Another level's one warning, when a door shows it.
    ASSERT_TRUE(session->passThrough(session->currentLevel().doors().all().front()));
    EXPECT_EQ(session->errorText(),
              "Warning: b.tmx: object 4 'sign4': a sign needs the property 'text'; this one is "
              "left out");

    // A reload is a new read: logged again. Coming back to a kept level is not,
    // though its warnings show again.
    session->reload();
    ASSERT_EQ(session->currentPath(), "b.tmx");
    ASSERT_TRUE(session->passThrough(session->currentLevel().doors().all().front()));
    EXPECT_EQ(session->errorText(), "2 warnings (see tavo_err.txt), the first: " + warpWarning);
    ASSERT_EQ(closeErrorLog(), 0);
    const std::string log = logSince(before);
    EXPECT_EQ(count(log, "Map warning: " + warpWarning + "\n"), 1u) << log;
    EXPECT_EQ(count(log, "Map warning: " + signWarning + "\n"), 1u) << log;
    EXPECT_EQ(count(log, "Map warning: b.tmx: object 4 'sign4'"), 2u) << log;
}

// Regression: the door was checked only when the hero stood still, so a second
// key before the first step was drawn walked onto a door that cannot be opened.
TEST_F(LevelSessionTest, SecondStepBeforeTheFirstIsDrawnStillChecksTheDoor) {
    MapText a;
    a.hero = {1, 1};
    a.objects = door(2, {3, 1}, "missing.tmx", "arrive");
    write("a.tmx", a);
    std::unique_ptr<LevelSession> session = start("a.tmx");
    ASSERT_NE(session, nullptr) << error.message();
    ASSERT_EQ(session->walkHero(DIR_RIGHT), 0);
    ASSERT_EQ(session->hero().getPosition(), (Point{2, 1}));
    EXPECT_EQ(session->walkHero(DIR_RIGHT), LevelSession::STEP_REFUSED);
    EXPECT_EQ(session->hero().getPosition(), (Point{2, 1}));
    EXPECT_EQ(session->errorText().rfind("Door refused: missing.tmx", 0), 0u)
        << session->errorText();
}

// ---- Talk ------------------------------------------------------------------

TEST_F(LevelSessionTest, TheActionKeyReadsWhatTheHeroFaces) {
    const std::string objects = pointAt(2, "ada", {3, 1}, "npc", {{"text", "Hello there."}}) +
                                pointAt(3, "bo", {6, 1}, "npc") +
                                areaOf(4, "sign", Rect(3, 4, 1, 1), {{"text", "Well."}}) +
                                areaOf(5, "sign", Rect(6, 3, 3, 2), {{"text", "Town square."}});
    struct Case {
        const char* what;
        Point hero;
        std::int32_t facing;
        std::string shown;  // the first page's lines joined by '|'; empty: no box
    };
    const std::vector<Case> cases = {
        {"a character with text", {2, 1}, DIR_RIGHT, "Hello there."},
        {"a character without text", {6, 2}, DIR_UP, ""},
        {"a sign of one cell", {2, 4}, DIR_RIGHT, "Well."},
        {"the far corner of a sign of 3x2 cells", {8, 5}, DIR_UP, "Town square."},
        {"the near corner of that sign", {5, 3}, DIR_RIGHT, "Town square."},
        {"just right of that sign", {9, 5}, DIR_UP, ""},
        {"just below that sign", {5, 5}, DIR_RIGHT, ""},
        {"nothing", {1, 3}, DIR_RIGHT, ""},
        {"the left edge", {0, 3}, DIR_LEFT, ""},
        {"the bottom edge", {0, 5}, DIR_DOWN, ""},
        {"the top edge", {4, 0}, DIR_UP, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapText m;
        m.hero = c.hero;
        m.objects = objects;
        write("t.tmx", m);
        std::unique_ptr<LevelSession> session = start("t.tmx");
        ASSERT_NE(session, nullptr) << error.message();
        ASSERT_EQ(session->hero().getPosition(), c.hero);
        session->hero().setFacing(c.facing);

        session->act();
        EXPECT_EQ(session->isTalking(), !c.shown.empty());
        EXPECT_EQ(lines(session->talkBox()), c.shown);
        for (const auto& who : session->currentLevel().characters())
            EXPECT_EQ(who->isListening(), c.shown == "Hello there." && who->setup().name == "ada")
                << who->setup().name;
    }
}

TEST_F(LevelSessionTest, ACharacterTurnsToTheHeroAndStaysPutWhileItTalks) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += (i ? " word" : "word") + std::to_string(10 + i);
    MapText m;
    m.hero = {2, 2};
    m.objects = pointAt(2, "ada", {3, 2}, "npc",
                        {{"text", text}, {"move", "wander"}, {"pace_ms", "50"}, {"radius", "2"}});
    write("t.tmx", m);
    std::unique_ptr<LevelSession> session = start("t.tmx");
    ASSERT_NE(session, nullptr) << error.message();
    Character& ada = *session->currentLevel().characters().front();
    ASSERT_EQ(ada.getPosition(), (Point{3, 2}));
    ASSERT_EQ(ada.getFacing(), DIR_DOWN);
    session->hero().setFacing(DIR_RIGHT);

    session->act();
    ASSERT_TRUE(session->isTalking());
    EXPECT_TRUE(ada.isListening());
    EXPECT_EQ(ada.getFacing(), DIR_LEFT);
    const int pages = session->talkBox().pageCount();
    ASSERT_GE(pages, 2) << "the text must need more than one page";
    EXPECT_EQ(session->talkBox().page(), 0);
    EXPECT_EQ(session->talkBox().lines().front().rfind("word10 word11", 0), 0u);

    // Two seconds of frames: a wanderer with a 50 ms pace would have moved.
    std::uint32_t now = 0;
    for (; now < 2000; now += 20) {
        setAnimTicks(now);
        session->update(now);
    }
    EXPECT_EQ(ada.getPosition(), (Point{3, 2}));

    // Walking keys are refused and leave the hero where and as it was.
    for (std::int32_t direction : {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT}) {
        EXPECT_EQ(session->walkHero(direction), LevelSession::STEP_REFUSED);
        EXPECT_EQ(session->hero().getPosition(), (Point{2, 2}));
        EXPECT_EQ(session->hero().getFacing(), DIR_RIGHT);
    }

    for (int page = 1; page < pages; ++page) {
        session->act();
        ASSERT_TRUE(session->isTalking());
        EXPECT_EQ(session->talkBox().page(), page);
        EXPECT_TRUE(ada.isListening());
    }
    session->act();
    EXPECT_FALSE(session->isTalking());
    EXPECT_FALSE(ada.isListening());
    EXPECT_EQ(session->talkBox().page(), 0);

    // Released: it wanders again, and the hero walks again.
    for (const std::uint32_t end = now + 2000; now < end; now += 20) {
        setAnimTicks(now);
        session->update(now);
        session->draw();
    }
    EXPECT_NE(ada.getPosition(), (Point{3, 2}));
    const Point from = session->hero().getPosition();
    const std::int32_t way =
        session->currentMap()->isOccupied(from.x, from.y - 1) ? DIR_DOWN : DIR_UP;
    EXPECT_EQ(session->walkHero(way), 0);
}

// A text with nothing visible opens no box: the character must not stay turned
// to the hero, listening, with no box that could ever end the talk; a sign behind
// it is read as behind a character with nothing to say.
TEST_F(LevelSessionTest, ACharacterWithNothingVisibleToSayOpensNoTalkAndGoesOnWandering) {
    struct Case {
        const char* what;
        std::string text;  // as written in the map's XML
    };
    const std::vector<Case> cases = {
        {"spaces", "   "},
        {"a control character", "&#7;"},
        {"line ends only", "&#10;&#10;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapText m;
        m.hero = {2, 2};
        m.objects = pointAt(2, "ada", {3, 2}, "npc",
                            {{"text", c.text}, {"move", "wander"}, {"pace_ms", "50"}}) +
                    areaOf(3, "sign", Rect(3, 2, 1, 1), {{"text", "Under ada."}});
        write("t.tmx", m);
        std::unique_ptr<LevelSession> session = start("t.tmx");
        ASSERT_NE(session, nullptr) << error.message();
        Character& ada = *session->currentLevel().characters().front();
        ASSERT_EQ(ada.getPosition(), (Point{3, 2}));
        session->hero().setFacing(DIR_RIGHT);

        session->act();
        EXPECT_FALSE(ada.isListening());
        EXPECT_EQ(ada.getFacing(), DIR_DOWN) << "turned to the hero for nothing";
        EXPECT_EQ(lines(session->talkBox()), "Under ada.");
        session->act();
        ASSERT_FALSE(session->isTalking());

        runFrames(*session, 0, 2000, [&] { return ada.getPosition() != Point{3, 2}; });
        EXPECT_NE(ada.getPosition(), (Point{3, 2})) << "it still stands as if listening";
    }
}

// ---- Reload ----------------------------------------------------------------

TEST_F(LevelSessionTest, AReloadKeepsTheHerosCellWhileItIsStillOpenAndFree) {
    MapText before;
    before.hero = {1, 1};
    struct Case {
        const char* what;
        MapText after;
        Point expected;
    };
    auto with = [&](auto change) {
        MapText m = before;
        change(m);
        return m;
    };
    const std::vector<Case> cases = {
        {"the same map", before, {3, 1}},
        {"a wall elsewhere, the start moved",
         with([](MapText& m) {
             m.walls = {{8, 4}};
             m.hero = {6, 4};
         }),
         {3, 1}},
        {"its cell blocked",
         with([](MapText& m) {
             m.walls = {{3, 1}};
             m.hero = {6, 4};
         }),
         {6, 4}},
        {"its cell outside a smaller map",
         with([](MapText& m) {
             m.w = 3;
             m.h = 3;
             m.hero = {0, 2};
         }),
         {0, 2}},
        // (3,1) is open but a character stands there; its only free neighbour is (3,2).
        {"its cell taken by a character",
         with([](MapText& m) {
             m.walls = {{3, 0}, {2, 1}, {4, 1}};
             m.objects = pointAt(2, "cy", {3, 1}, "npc");
         }),
         {3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("r.tmx", before);
        std::unique_ptr<LevelSession> session = start("r.tmx");
        ASSERT_NE(session, nullptr) << error.message();
        ASSERT_EQ(session->walkHero(DIR_RIGHT), 0);
        ASSERT_EQ(session->walkHero(DIR_RIGHT), 0);
        ASSERT_EQ(session->hero().getPosition(), (Point{3, 1}));
        Level* old = &session->currentLevel();

        write("r.tmx", c.after);
        session->reload();
        EXPECT_EQ(session->errorText(), "");
        EXPECT_NE(&session->currentLevel(), old) << "the level was not replaced";
        EXPECT_EQ(session->currentLevel().width(), c.after.w);
        EXPECT_EQ(session->hero().getPosition(), c.expected);
        EXPECT_TRUE(occupiedBy(session->currentLevel(), c.expected, &session->hero()));
    }
}

TEST_F(LevelSessionTest, ABrokenReloadKeepsTheOldLevelAndSaysWhereUntilAGoodOne) {
    MapText good;
    good.hero = {2, 3};
    write("r.tmx", good);
    std::unique_ptr<LevelSession> session = start("r.tmx");
    ASSERT_NE(session, nullptr) << error.message();
    Level* old = &session->currentLevel();

    // The closing tag misspelt on the last line.
    std::string broken = tmxText(good);
    const std::size_t end = broken.rfind("</map>");
    broken.replace(end, 6, "</mop>");
    const int lastLine = static_cast<int>(std::count(broken.begin(), broken.end(), '\n'));
    write("r.tmx", broken);
    session->reload();
    EXPECT_EQ(&session->currentLevel(), old);
    EXPECT_EQ(session->currentPath(), "r.tmx");
    EXPECT_EQ(session->hero().getPosition(), (Point{2, 3}));
    EXPECT_TRUE(occupiedBy(*old, {2, 3}, &session->hero()));
    EXPECT_EQ(session->errorText().rfind("r.tmx:" + std::to_string(lastLine) + ": XML error", 0),
              0u)
        << session->errorText();
    ASSERT_EQ(loader().load("r.tmx", error), nullptr);
    EXPECT_EQ(session->errorText(), error.message());

    // A following good file replaces the level and clears the message.
    good.walls = {{7, 5}};
    write("r.tmx", good);
    session->reload();
    EXPECT_EQ(session->errorText(), "");
    EXPECT_NE(&session->currentLevel(), old);
    EXPECT_TRUE(session->currentLevel().isClosed({7, 5}));
    EXPECT_EQ(session->hero().getPosition(), (Point{2, 3}));
}

// ---- Steps, reloads and doors together --------------------------------------

// A reload that arrives while the hero steps onto a door leaves the step as it
// was: when it ends, the door is taken. A reload that has to put the hero
// elsewhere (its cell is a wall now) ends the step there instead.
TEST_F(LevelSessionTest, AReloadDuringAStepOntoADoorLeavesTheStepAsItWas) {
    MapText a = doorToArrive();
    a.hero = {2, 1};
    MapText walled = a;
    walled.walls = {{3, 1}};
    walled.hero = {6, 4};
    walled.objects = door(2, {6, 4}, "b.tmx", "arrive");
    struct Case {
        const char* what;
        MapText after;
        std::string path;
        Point hero;
    };
    const std::vector<Case> cases = {
        {"the same map again: the door is taken", a, "b.tmx", {5, 3}},
        {"the door's cell walled: the hero stays at the start", walled, "a.tmx", {6, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("a.tmx", a);
        std::unique_ptr<LevelSession> session = start("a.tmx");
        ASSERT_NE(session, nullptr) << error.message();
        session->setFadeMilliseconds(0);
        setAnimTicks(0);
        ASSERT_EQ(session->walkHero(DIR_RIGHT), 0);
        ASSERT_TRUE(session->hero().isMoving());

        rewrite(dir, "a.tmx", tmxText(c.after));
        session->reload();
        ASSERT_EQ(session->errorText(), "");
        runFrames(*session, 0, 3000, [&] { return session->currentPath() != "a.tmx"; });
        EXPECT_EQ(session->currentPath(), c.path);
        EXPECT_EQ(session->hero().getPosition(), c.hero);
    }
}

// A step queued for one level is dropped when another level shows by the time
// it is delivered, also when that is the same map again after a round trip.
TEST_F(LevelSessionTest, AStepQueuedBeforeTheLevelChangedIsDropped) {
    MapText a = twoRooms();
    a.objects = door(2, {3, 1}, "b.tmx", "arrive") + pointAt(3, "back", {1, 1});
    write("a.tmx", a);  // the hero comes back to its start cell
    struct Case {
        const char* what;
        void (*change)(LevelSession&);
    };
    const std::vector<Case> cases = {
        {"there and back through doors",
         [](LevelSession& s) {
             ASSERT_TRUE(s.passThrough(s.currentLevel().doors().all().front()));
             ASSERT_TRUE(s.passThrough(s.currentLevel().doors().all().front()));
         }},
        {"a reload", [](LevelSession& s) { s.reload(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameEngine::timerInstaller = [](void (*)(), int) { return 0; };
        std::unique_ptr<LevelSession> made = start("a.tmx");
        ASSERT_NE(made, nullptr) << error.message();
        LevelSession& session = *made;
        GameEngine engine(std::move(made));
        setAnimTicks(0);

        engine.handleKey(KEY_DOWN << 8);
        ASSERT_EQ(engine.getQueue().getCount(), 1);
        c.change(session);
        ASSERT_EQ(session.currentPath(), "a.tmx");
        ASSERT_EQ(session.hero().getPosition(), (Point{1, 1}));
        engine.dispatchMessage();
        EXPECT_EQ(session.hero().getPosition(), (Point{1, 1})) << "a stale step was taken";

        engine.handleKey(KEY_DOWN << 8);  // a step of the level shown walks
        engine.dispatchMessage();
        EXPECT_EQ(session.hero().getPosition(), (Point{1, 2}));
    }
}

// A held key at a frame limit puts a step in the queue every frame, so the step
// after the one that ends on a door is delivered before the update that would
// take it. The door still comes first; one that refuses by then (here: a reload
// while the hero stepped onto it made it lead nowhere) says why and lets it walk.
TEST_F(LevelSessionTest, AKeyInEveryFrameStillTakesTheDoorTheLastStepEndedOn) {
    const MapText a = doorToArrive();
    MapText nowhere = a;
    nowhere.objects = door(2, {3, 1}, "missing.tmx", "arrive");
    struct Case {
        const char* what;
        bool leadsNowhereOnTheWay;
        std::string path;
        Point hero;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {"the door opens", false, "b.tmx", {5, 3}, ""},
        {"the door refuses by the time the step ends",
         true,
         "a.tmx",
         {9, 1},
         "Door refused: missing.tmx: cannot read the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("a.tmx", a);
        GameEngine::timerInstaller = [](void (*)(), int) { return 0; };
        std::unique_ptr<LevelSession> made = start("a.tmx");
        ASSERT_NE(made, nullptr) << error.message();
        LevelSession& session = *made;
        session.setFadeMilliseconds(0);
        GameEngine engine(std::move(made));
        FpsCounter fps(1);
        bool edited = false;
        std::uint32_t now = 0;
        for (int frame = 0; frame < 400 && session.currentPath() == "a.tmx"; ++frame) {
            engine.handleKey(KEY_RIGHT << 8);
            setAnimTicks(now += 40);
            engine.runFrame(fps);
            if (c.leadsNowhereOnTheWay && !edited && session.hero().getPosition() == Point{3, 1}) {
                rewrite(dir, "a.tmx", tmxText(nowhere));
                session.reload();
                edited = true;
            }
        }
        EXPECT_EQ(session.currentPath(), c.path);
        EXPECT_EQ(session.hero().getPosition(), c.hero);
        EXPECT_EQ(session.errorText(), c.notice);
    }
}

// ---- Maps edited while the hero is elsewhere -------------------------------

TEST_F(LevelSessionTest, ABrokenMapSaysWhyAgainWhenTheHeroComesBack) {
    const MapText a = twoRooms();
    std::unique_ptr<LevelSession> session = start("a.tmx");
    ASSERT_NE(session, nullptr) << error.message();
    Level* first = &session->currentLevel();

    rewrite(dir, "a.tmx", brokenMap(a));
    session->reload();
    const std::string why = session->errorText();
    ASSERT_EQ(why.rfind("a.tmx:", 0), 0u) << why;

    ASSERT_TRUE(session->passThrough(first->doors().all().front()));
    EXPECT_EQ(session->errorText(), "") << "b.tmx reads well";
    ASSERT_TRUE(session->passThrough(session->currentLevel().doors().all().front()));
    EXPECT_EQ(&session->currentLevel(), first) << "the level kept is the one shown";
    EXPECT_EQ(session->errorText(), why) << "the file is still broken";

    rewrite(dir, "a.tmx", tmxText(a), 4);
    session->reload();
    EXPECT_EQ(session->errorText(), "");
}

TEST_F(LevelSessionTest, AMapEditedWhileTheHeroWasAwayIsReadAgainOnReturn) {
    const MapText a = twoRooms();
    std::unique_ptr<LevelSession> session = start("a.tmx");
    ASSERT_NE(session, nullptr) << error.message();
    Level* first = &session->currentLevel();
    ASSERT_TRUE(session->passThrough(first->doors().all().front()));
    Level* second = &session->currentLevel();

    // A good edit: read again, with its new wall.
    MapText edited = a;
    edited.walls = {{7, 5}};
    rewrite(dir, "a.tmx", tmxText(edited));
    ASSERT_TRUE(session->passThrough(second->doors().all().front()));
    EXPECT_TRUE(session->currentLevel().isClosed({7, 5})) << "the edit was lost";
    EXPECT_EQ(session->hero().getPosition(), (Point{1, 4}));
    EXPECT_EQ(session->errorText(), "");

    // A broken edit: the level kept stays, and says why.
    ASSERT_TRUE(session->passThrough(session->currentLevel().doors().all().front()));
    rewrite(dir, "a.tmx", brokenMap(edited), 4);
    ASSERT_EQ(&session->currentLevel(), second);
    ASSERT_TRUE(session->passThrough(second->doors().all().front()));
    Level* kept = &session->currentLevel();
    EXPECT_TRUE(kept->isClosed({7, 5}));
    EXPECT_EQ(session->errorText().rfind("a.tmx:", 0), 0u) << session->errorText();
    EXPECT_EQ(session->hero().getPosition(), (Point{1, 4}));
}

}  // namespace
