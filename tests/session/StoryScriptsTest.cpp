// Map scripts in a running map world, through the real loader, session and script
// engine: when calls run (arrivals, talks, steps), what they do to the world (the
// box, questions answered with the keys, walks, tiles, hidden people, warps), what
// lasts across doors and reloads, and how errors and edits of a script show.
#include <allegro.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "actors/Character.h"
#include "log/Logs.h"
#include "script/StoryState.h"
#include "session/SessionFixture.h"
#include "world/Direction.h"

namespace {

using namespace sessiontest;

// The story's value for `key` as text: "nil", "true"/"false", a number or the text.
std::string valueOf(LevelSession& session, const std::string& key) {
    // A null pointer means the key is not in the story, which is kept apart from a stored false.
    const StoryState::Value* value = session.stories().story().get(key);
    if (!value) return "nil";
    if (const bool* flag = std::get_if<bool>(value)) return *flag ? "true" : "false";
    if (const std::int64_t* number = std::get_if<std::int64_t>(value))
        return std::to_string(*number);
    // Text is what remains once flag and number are ruled out; std::get would throw for any other
    // type.
    return std::get<std::string>(*value);
}

std::string errorLogText() {
    // Flushed first, because the file is read through a second stream while the log is still open.
    errorLog.flush();
    std::ifstream in("tavo_err.txt");
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Drives a session the way the engine would: keys go in through press(), time passes in frames of
// 20 ms. The clock `now` lives in the fixture and only moves forward, also when a test starts
// several sessions one after another.
class StoryScriptsTest : public SessionTest {
  protected:
    // The base class is built first and destroyed last, so the log is opened and closed while the
    // scratch folder exists.
    StoryScriptsTest() { errorLog.open("tavo_err.txt", std::ios::app); }
    ~StoryScriptsTest() override { errorLog.close(); }

    // a.tmx as `m` with a.lua holding `script`, and a session on it.
    std::unique_ptr<LevelSession> startWith(const std::string& script, MapText m = {}) {
        // `m` is a copy, so setting the script here leaves the caller's map as it was.
        m.script = "a.lua";
        write("a.lua", script);
        write("a.tmx", m);
        return start("a.tmx");
    }

    // Frames until `done` holds (true) or `limitMs` of game time passed (false).
    template <typename Done>
    bool until(LevelSession& session, Done done, std::uint32_t limitMs = 8000) {
        // If `done` already holds, no frame runs at all. It is asked again after the loop because
        // runFrames returns just the clock, not whether it stopped in time.
        now = runFrames(session, now, limitMs, done);
        return done();
    }
    void frames(LevelSession& session, std::uint32_t ms) {
        // A condition that never holds makes the whole time pass: 60 ms are three frames, at now,
        // now + 20 and now + 40.
        now = runFrames(session, now, ms, [] { return false; });
    }
    // A key as the engine hands it over, a step delivered at once.
    static void press(LevelSession& session, int scancode) {
        Message message{};
        // Just a queued step leaves a message to deliver; other keys have been dealt with inside
        // takeKey.
        if (session.takeKey(scancode << 8, message) == Scene::KeyUse::Queued)
            session.deliverMove(message);
    }
    // A walking key, then frames until the step is over.
    void step(LevelSession& session, int scancode) {
        press(session, scancode);
        // When the key was dropped or the way is blocked, the hero does not move and this returns
        // without a frame. After a real step one more frame is needed before the session notices
        // its end, which idle() provides.
        until(session, [&] { return !session.hero().isMoving(); });
    }
    // Frames until no call runs, waits or is queued; the first frame always runs
    // (it notices a step that has just ended).
    bool idle(LevelSession& session) {
        frames(session, 20);
        return until(session, [&] { return !session.stories().busy(); });
    }

    // Game time in milliseconds, handed to runFrames and taken back from it.
    std::uint32_t now = 0;
};

// ---- When calls run ----------------------------------------------------------

TEST_F(StoryScriptsTest, OnEnterRunsOnceTheMapShowsAndWaitsForTheBoxToClose) {
    auto session = startWith("function on_enter() say('Hello there') set('greeted', true) end");
    ASSERT_TRUE(session) << error.message();
    // A few frames give the call on arrival time to run and the box time to open.
    frames(*session, 60);
    ASSERT_TRUE(session->isTalking());
    EXPECT_EQ(lines(session->talkBox()), "Hello there");
    EXPECT_EQ(valueOf(*session, "greeted"), "nil");  // the call waits in say
    // The action key closes the box, which lets the call go on to its set().
    press(*session, KEY_SPACE);
    frames(*session, 60);
    EXPECT_FALSE(session->isTalking());
    EXPECT_EQ(valueOf(*session, "greeted"), "true");
}

TEST_F(StoryScriptsTest, WalkingKeysAreDroppedWhileACallWaitsAndTakenAfter) {
    auto session = startWith("function on_enter() wait(400) end");
    ASSERT_TRUE(session) << error.message();
    frames(*session, 40);
    ASSERT_TRUE(session->stories().busy());
    // The hero stays put, so step() returns at once and the 400 ms of the wait are not used up by
    // it.
    step(*session, KEY_RIGHT);
    EXPECT_EQ(session->hero().getPosition(), (Point{1, 1}));
    // Runs until the wait is over; from then on the same key must work.
    ASSERT_TRUE(idle(*session));
    step(*session, KEY_RIGHT);
    EXPECT_EQ(session->hero().getPosition(), (Point{2, 1}));
}

TEST_F(StoryScriptsTest, ATalkCallsTheObjectsOnTalkInsteadOfItsText) {
    struct Case {
        const char* what;
        std::string object;
        std::string expectedValue;  // of "talked" after the talk
        std::string expectedBox;    // the box's page right after the action key
    };
    // The two cases with on_talk must set "talked" to the object's name. The last one has plain
    // text alone, so the script's function must not run and the value stays "nil".
    const std::vector<Case> cases = {
        {"character with on_talk and text",
         pointAt(2, "bob", {2, 2}, "npc", {{"text", "Plain words"}, {"on_talk", "chat"}}), "bob",
         "Hi from the script"},
        {"sign with on_talk only", areaOf(2, "sign", Rect(1, 2, 1, 1), {{"on_talk", "chat"}}),
         "sign2", "Hi from the script"},
        {"character without on_talk", pointAt(2, "bob", {1, 2}, "npc", {{"text", "Plain words"}}),
         "nil", "Plain words"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapText m;
        m.objects = c.object;
        // Every case gets a session of its own, so "talked" starts out unset.
        auto session =
            startWith("function chat(name) set('talked', name) say('Hi from the script') end", m);
        ASSERT_TRUE(session) << error.message();
        // The hero on (1,1) faces down, toward (1,2); bob on (2,2) is reached a step right.
        if (c.expectedValue == "bob") step(*session, KEY_RIGHT);
        session->hero().setFacing(DIR_DOWN);
        press(*session, KEY_SPACE);
        frames(*session, 60);
        EXPECT_EQ(valueOf(*session, "talked"), c.expectedValue);
        EXPECT_EQ(lines(session->talkBox()), c.expectedBox);
    }
}

TEST_F(StoryScriptsTest, AStepThatEndsInsideATriggerCallsItsOnStep) {
    MapText m;
    // Covers the cells (3,1) and (4,1). Steps ending on either count, the steps before and after
    // do not.
    m.objects = areaOf(2, "trigger", Rect(3, 1, 2, 1), {{"on_step", "stepped"}});
    auto session = startWith("function stepped(name) give('steps') set('by', name) end", m);
    ASSERT_TRUE(session) << error.message();
    const std::vector<int> expected = {0, 1, 2, 2};  // after ending on (2,1), (3,1), (4,1), (5,1)
    for (std::size_t i = 0; i < expected.size(); ++i) {
        step(*session, KEY_RIGHT);
        // The end of the step is noticed in the next frame and the call runs after it, so the
        // count is read once all is quiet.
        idle(*session);
        EXPECT_EQ(session->stories().story().count("steps"), expected[i]) << "step " << i + 1;
    }
    // areaOf names an object by type and id, and that name is what the function receives.
    EXPECT_EQ(valueOf(*session, "by"), "trigger2");
}

// ---- Questions -----------------------------------------------------------------

TEST_F(StoryScriptsTest, AQuestionIsAnsweredWithTheKeys) {
    struct Case {
        std::vector<int> keys;
        const char* chosen;
    };
    // ask() returns the place of the answer counted from 1, and the first is marked at the start.
    // In the last case the mark goes 2, 1, 2, 3. S and W do the same as the arrow keys.
    const std::vector<Case> cases = {
        {{}, "1"},
        {{KEY_DOWN}, "2"},
        {{KEY_S}, "2"},
        {{KEY_DOWN, KEY_DOWN}, "3"},
        {{KEY_DOWN, KEY_UP}, "1"},
        {{KEY_DOWN, KEY_W, KEY_S, KEY_S}, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys: ") + std::to_string(c.keys.size()));
        auto session = startWith(
            "function on_enter() set('chosen', ask('Which?', 'red', 'green', 'blue')) end");
        ASSERT_TRUE(session) << error.message();
        // The question has to be on the screen before the keys come, or they would not reach it.
        frames(*session, 60);
        ASSERT_TRUE(session->isTalking());
        for (int key : c.keys) press(*session, key);
        press(*session, KEY_ENTER);
        // The answer must end the call, so nothing may be left waiting.
        ASSERT_TRUE(idle(*session));
        EXPECT_EQ(valueOf(*session, "chosen"), c.chosen);
        EXPECT_EQ(session->hero().getPosition(), (Point{1, 1}));  // the keys walked nobody
    }
}

// ---- What scripts change, and what lasts ---------------------------------------

TEST_F(StoryScriptsTest, SetTileOpensAGateAndItStaysOpenAcrossDoorsAndReloads) {
    // twoRooms has written both maps; a.tmx is written again below with the wall and the script
    // added.
    MapText a = twoRooms();
    a.walls = {{2, 1}};
    a.script = "a.lua";
    // The gate opens only when the story holds "open", so the test decides on which arrival it
    // happens.
    write("a.lua", "function on_enter() if get('open') then set_tile('ground', 2, 1, 1) end end");
    write("a.tmx", a);
    auto session = start("a.tmx");
    ASSERT_TRUE(session) << error.message();
    idle(*session);
    step(*session, KEY_RIGHT);
    ASSERT_EQ(session->hero().getPosition(), (Point{1, 1})) << "the gate is closed";

    // Set from outside after on_enter has run, so the tile changes at the next arrival and not
    // now.
    session->stories().story().set("open", StoryState::Value(true));
    // Through the door to b.tmx and back: on_enter runs again on arrival.
    ASSERT_TRUE(session->passThrough(Door{Rect(0, 0, 1, 1), "b.tmx", "arrive"}));
    ASSERT_TRUE(session->passThrough(Door{Rect(0, 0, 1, 1), "a.tmx", "back"}));
    idle(*session);
    session->hero().setFacing(DIR_UP);
    // The hero arrives at "back" on (1,4), so three steps up bring him to (1,1), next to the gate.
    for (int i = 0; i < 3; ++i) step(*session, KEY_UP);
    ASSERT_EQ(session->hero().getPosition(), (Point{1, 1}));
    step(*session, KEY_RIGHT);
    EXPECT_EQ(session->hero().getPosition(), (Point{2, 1})) << "the gate opened";

    // Away and back without on_enter opening it again: the change was kept.
    session->stories().story().remove("open");
    // Takes the hero off the gate's cell, back to (1,1).
    step(*session, KEY_LEFT);
    ASSERT_TRUE(session->passThrough(Door{Rect(0, 0, 1, 1), "b.tmx", "arrive"}));
    ASSERT_TRUE(session->passThrough(Door{Rect(0, 0, 1, 1), "a.tmx", "back"}));
    EXPECT_TRUE(session->currentLevel().isOpen(Point{2, 1}));

    // The map edited and read again: the script's change is laid on the new read.
    a.objects += pointAt(9, "extra", {6, 4});
    rewrite(dir, "a.tmx", tmxText(a));
    // Asked for directly, so no frames are needed for a file watch to notice the edit.
    session->reload();
    EXPECT_TRUE(session->currentLevel().isOpen(Point{2, 1}));
    EXPECT_TRUE(session->errorText().empty()) << session->errorText();
}

TEST_F(StoryScriptsTest, AHiddenCharacterNeitherBlocksNorComesBackUntilShown) {
    MapText m;
    // bob stands right beside the hero's start, in the way of the first step.
    m.objects = pointAt(2, "bob", {2, 1}, "npc", {{"text", "Hi"}});
    auto session = startWith(
        "function on_enter() hide('bob') end\n"
        "function back() show('bob') end",
        m);
    ASSERT_TRUE(session) << error.message();
    idle(*session);
    step(*session, KEY_RIGHT);
    EXPECT_EQ(session->hero().getPosition(), (Point{2, 1})) << "bob no longer blocks";
    // Calls the function through the stories directly, since a hidden person cannot be talked to.
    // back() takes no parameters, so the name passed does not matter.
    session->stories().talked("a.tmx", "back", "x");
    idle(*session);
    Character* bob = session->currentLevel().findCharacter("bob");
    ASSERT_NE(bob, nullptr);
    // The hero took bob's cell while he was hidden, so bob has to appear on another one. Which one
    // is left open; the grid must merely agree with it.
    EXPECT_NE(bob->getPosition(), (Point{2, 1})) << "the hero stands on his cell";
    EXPECT_TRUE(occupiedBy(session->currentLevel(), bob->getPosition(), bob));
}

// ---- Walks -----------------------------------------------------------------------

TEST_F(StoryScriptsTest, WalkToArrivesOrSaysItCouldNot) {
    struct Case {
        const char* what;
        std::vector<Point> walls;
        std::string call;
        Point goal;
        const char* result;
    };
    // bob stands on (5,3); the hero on (1,1).
    const std::vector<Case> cases = {
        {"a character, in the open", {}, "walk_to('bob', 8, 1)", {8, 1}, "true"},
        {"a character, around a wall",
         {{6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}},
         "walk_to('bob', 8, 1)",
         {8, 1},
         "true"},
        {"a character, to a walled-in cell",
         {{7, 0}, {8, 1}, {9, 0}},
         "walk_to('bob', 8, 0)",
         {5, 3},
         "false"},
        {"the hero", {{2, 0}, {2, 1}, {2, 2}}, "walk_to('hero', 3, 1)", {3, 1}, "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapText m;
        m.walls = c.walls;
        m.objects = pointAt(2, "bob", {5, 3}, "npc", {{"text", "Hi"}});
        // The call is pasted into the script as Lua text, and its result is kept in the story
        // where the test can read it.
        auto session = startWith("function on_enter() set('result', " + c.call + ") end", m);
        ASSERT_TRUE(session) << error.message();
        ASSERT_TRUE(idle(*session));
        EXPECT_EQ(valueOf(*session, "result"), c.result);
        // The text of the call tells whose position to check.
        const bool hero = c.call.find("hero") != std::string::npos;
        const Point at = hero ? session->hero().getPosition()
                              : session->currentLevel().findCharacter("bob")->getPosition();
        EXPECT_EQ(at, c.goal);
    }
}

TEST_F(StoryScriptsTest, ACharacterCanBeSentOffByTheScriptItsTalkCalled) {
    MapText m;
    // bob has on_talk but no text. His name is passed to follow(), which hands it on to walk_to,
    // so the person spoken to is the one who walks.
    m.objects = pointAt(2, "bob", {1, 2}, "npc", {{"on_talk", "follow"}});
    auto session = startWith(
        "function follow(name)\n"
        "  say('Follow me')\n"
        "  set('arrived', walk_to(name, 6, 4))\n"
        "end",
        m);
    ASSERT_TRUE(session) << error.message();
    session->hero().setFacing(DIR_DOWN);
    press(*session, KEY_SPACE);
    frames(*session, 60);
    ASSERT_EQ(lines(session->talkBox()), "Follow me");
    // Closes the box; the walk comes after say() in the script and cannot start before that.
    press(*session, KEY_SPACE);
    ASSERT_TRUE(idle(*session));
    EXPECT_EQ(valueOf(*session, "arrived"), "true");
    EXPECT_EQ(session->currentLevel().findCharacter("bob")->getPosition(), (Point{6, 4}));
}

TEST_F(StoryScriptsTest, AWalkBlockedForThreeSecondsGivesUp) {
    // A corridor along row 1, closed at both sides; a standing character in it.
    MapText m;
    // Walls along rows 0 and 2 leave row 1 as the only way, so the hero cannot walk round bob on
    // (4,1).
    for (int x = 0; x < 10; ++x) m.walls.push_back({x, 0}), m.walls.push_back({x, 2});
    m.objects = pointAt(2, "bob", {4, 1}, "npc", {{"text", "Hi"}});
    auto session = startWith("function on_enter() set('result', walk_to('hero', 8, 1)) end", m);
    ASSERT_TRUE(session) << error.message();
    // `now` is not zeroed, so the time is measured as a difference from here.
    const std::uint32_t began = now;
    ASSERT_TRUE(idle(*session));
    EXPECT_EQ(valueOf(*session, "result"), "false");
    // Waiting for bob takes at least 3 seconds, and the walk up to him comes on top. Both must fit
    // into the 8 seconds idle() allows.
    EXPECT_GE(now - began, 3000u);
    // The hero got as far as he could and stopped on the cell before bob.
    EXPECT_EQ(session->hero().getPosition(), (Point{3, 1}));
}

// ---- Warps -----------------------------------------------------------------------

TEST_F(StoryScriptsTest, WarpTakesTheHeroAndTheCallGoesOnThere) {
    doorToArrive();
    MapText b;
    b.objects = pointAt(2, "arrive", {5, 3});
    b.script = "b.lua";
    write("b.lua", "function on_enter() give('arrivals') end");
    write("b.tmx", b);
    auto session =
        startWith("function on_enter() warp('b.tmx', 'arrive') say('You are elsewhere') end");
    ASSERT_TRUE(session) << error.message();
    // The box can open only after warp() has returned, because say() follows it in the same call.
    // When it does, the hero must already be on b.tmx.
    ASSERT_TRUE(until(*session, [&] { return session->isTalking(); }));
    EXPECT_EQ(session->currentPath(), "b.tmx");
    EXPECT_EQ(session->hero().getPosition(), (Point{5, 3}));
    EXPECT_EQ(lines(session->talkBox()), "You are elsewhere");
    press(*session, KEY_SPACE);
    // Lets whatever is still queued finish before the count is read, so b.lua's on_enter has had
    // its turn.
    ASSERT_TRUE(idle(*session));
    EXPECT_EQ(session->stories().story().count("arrivals"), 1);
}

// ---- Errors and edits --------------------------------------------------------------

TEST_F(StoryScriptsTest, AFailingCallEndsAloneAndSaysWhereWhileTheGameGoesOn) {
    auto session = startWith("function on_enter()\n  local t = nil\n  t.x = 1\nend");
    ASSERT_TRUE(session) << error.message();
    // A call that failed must not leave the stories busy, or walking keys would be dropped from
    // then on.
    ASSERT_TRUE(idle(*session));
    EXPECT_NE(session->errorText().find("a.lua:3:"), std::string::npos) << session->errorText();
    EXPECT_NE(errorLogText().find("a.lua:3:"), std::string::npos);
    step(*session, KEY_RIGHT);
    EXPECT_EQ(session->hero().getPosition(), (Point{2, 1}));
}

TEST_F(StoryScriptsTest, ASavedScriptIsLoadedAgainAndABrokenSaveKeepsTheOldOne) {
    MapText m;
    m.objects = pointAt(2, "bob", {1, 2}, "npc", {{"on_talk", "chat"}});
    auto session = startWith("function chat() say('one') end", m);
    ASSERT_TRUE(session) << error.message();
    // Holds one whole talk: opens the box, reads it, then closes it and waits for the call to end,
    // so that the next talk starts from the same state.
    const auto talk = [&]() {
        session->hero().setFacing(DIR_DOWN);
        press(*session, KEY_SPACE);
        frames(*session, 60);
        const std::string said = lines(session->talkBox());
        press(*session, KEY_SPACE);
        idle(*session);
        return said;
    };
    EXPECT_EQ(talk(), "one");
    rewrite(dir, "a.lua", "function chat() say('two') end");
    // A second of game time for the session to see that the file changed and load it.
    frames(*session, 1000);
    EXPECT_EQ(talk(), "two");
    // The parameter list is never closed, so the script does not compile. It is moved on by 4
    // seconds because the save before was already moved on by 2, and the new time has to differ
    // from that one.
    rewrite(dir, "a.lua", "function chat( say('three') end", 4);
    frames(*session, 1000);
    EXPECT_NE(session->errorText().find("a.lua:1:"), std::string::npos) << session->errorText();
    // The function of the last script that loaded still answers.
    EXPECT_EQ(talk(), "two");
}

TEST_F(StoryScriptsTest, ADoorToAMapWhoseScriptDoesNotLoadIsRefusedWithTheReason) {
    MapText b;
    b.objects = pointAt(2, "arrive", {5, 3});
    b.script = "b.lua";
    write("b.lua", "this is not lua");
    write("b.tmx", b);
    MapText a;
    // The door is on the cell right of the hero, one step away.
    a.objects = door(2, {2, 1}, "b.tmx", "arrive");
    write("a.tmx", a);
    auto session = start("a.tmx");
    ASSERT_TRUE(session) << error.message();
    step(*session, KEY_RIGHT);
    // The door is tried once the end of the step has been noticed, which takes a frame.
    frames(*session, 60);
    // The refused door leaves the hero's session on the old map, with the script's error as the
    // text shown.
    EXPECT_EQ(session->currentPath(), "a.tmx");
    EXPECT_NE(session->errorText().find("b.lua:1:"), std::string::npos) << session->errorText();
}

}  // namespace
