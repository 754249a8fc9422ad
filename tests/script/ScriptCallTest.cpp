// Calls as coroutines: waiting and being resumed, one at a time in order, errors
// that end only their call, loading and loading again.
#include <gtest/gtest.h>

#include "ScriptFixture.h"

namespace scripttest {
namespace {

using Wait = MapScript::WaitKind;

// The parameter is the number of the answer chosen, so one test body covers the branch for 2 and
// the branch for the others.
class AskAnswers : public ScriptTest, public ::testing::WithParamInterface<int> {};

TEST_P(AskAnswers, TheChosenNumberComesBackAndChangesWhatFollows) {
    const int chosen = GetParam();
    auto script = open(
        "function go()\n"
        "  local n = ask('Which?', 'red', 'green', 'blue')\n"
        "  set('chosen', n)\n"
        "  if n == 2 then say('green it is') else say('not green: ' .. n) end\n"
        "end\n");
    script->talk("go", "obj");
    // The call runs inside talk() up to its first wait, so the question is already recorded here
    // without an update.
    EXPECT_EQ(events(), "ask:Which?|red|green|blue");
    EXPECT_EQ(script->waitingFor(), Wait::Answer);
    // Answers count from 1, so with three of them 0 and 4 fall just outside. A refused answer, or
    // the end of a wait of another kind, leaves the call suspended: 'chosen' is still unset, which
    // shows that the script has not moved on.
    EXPECT_FALSE(script->answer(0));
    EXPECT_FALSE(script->answer(4));
    EXPECT_FALSE(script->talkClosed());
    EXPECT_EQ(story.get("chosen"), nullptr);
    EXPECT_TRUE(script->answer(chosen));
    // A whole number from the script arrives in the story as a 64-bit integer; std::get throws if
    // another type is stored.
    EXPECT_EQ(std::get<std::int64_t>(*story.get("chosen")), chosen);
    EXPECT_EQ(world.events.back(),
              chosen == 2 ? "say:green it is" : "say:not green: " + std::to_string(chosen));
    // The closing say() suspends the call again, now for a talk box, so the same number that was
    // accepted a moment ago is refused.
    EXPECT_EQ(script->waitingFor(), Wait::Talk);
    EXPECT_FALSE(script->answer(chosen));  // no longer asked
    EXPECT_TRUE(errors.empty()) << lastError();
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, AskAnswers, ::testing::Values(1, 2, 3));

// save() does not suspend: its result is logged before talk() returns. On success there is no
// second value, so the script sees nil for the reason.
TEST_F(ScriptTest, SaveReturnsTrueOrFalseWithWhy) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the save fails" : "the save succeeds");
        // Both passes share the fixture's world, so the lines of the first must go before the
        // second is compared.
        world.events.clear();
        world.saveFails = fails;
        auto script = open(
            "function go()\n"
            "  local ok, why = save()\n"
            "  log(tostring(ok) .. ' ' .. tostring(why))\n"
            "end\n");
        script->talk("go", "obj");
        EXPECT_EQ(events(), fails ? "save / log:false disk full" : "save / log:true nil");
        EXPECT_TRUE(errors.empty()) << lastError();
    }
}

// update() takes the clock's reading, not the time passed. The wait counts from the last reading
// before the call: 1000 + 500 = 1500, so 1499 is one too early.
TEST_F(ScriptTest, WaitReturnsAfterThatMuchGameTime) {
    auto script = open("function go() wait(500) log('after') wait(0) log('at once') end");
    script->update(1000);
    script->talk("go", "obj");
    EXPECT_EQ(script->waitingFor(), Wait::Time);
    script->update(1499);
    EXPECT_EQ(events(), "");
    script->update(1500);
    EXPECT_EQ(events(), "log:after");
    // Even wait(0) suspends the call. It goes on at the next update, though the clock still reads
    // 1500.
    EXPECT_EQ(script->waitingFor(), Wait::Time);
    script->update(1500);
    EXPECT_EQ(events(), "log:after / log:at once");
    EXPECT_FALSE(script->busy());
}

// The clock is 32 bits wide and wraps to 0. From 0xFFFFFFF0 it takes 16 to reach 0 and 84 (0x54)
// more to make 100; at 0x10 only 32 have passed, so the call must still wait.
TEST_F(ScriptTest, WaitCountsAcrossTheClockWrapping) {
    auto script = open("function go() wait(100) log('after') end");
    script->update(0xFFFFFFF0u);
    script->talk("go", "obj");
    script->update(0x10);
    EXPECT_EQ(events(), "");
    script->update(0x54);
    EXPECT_EQ(events(), "log:after");
}

// walkDone() resumes the script before it returns, so the first report carries the call on to the
// hero's walk and the second answers that one. The third finds nothing waiting and returns false.
TEST_F(ScriptTest, WalkToReturnsWhetherTheWalkerArrived) {
    auto script = open(
        "function go()\n"
        "  log(tostring(walk_to('bob', 3, 4)))\n"
        "  log(tostring(walk_to('hero', 5, 6)))\n"
        "end\n");
    script->talk("go", "obj");
    EXPECT_EQ(script->waitingFor(), Wait::Walk);
    EXPECT_TRUE(script->walkDone(true));
    EXPECT_TRUE(script->walkDone(false));
    EXPECT_EQ(events(), "walk:bob:3:4 / log:true / walk:hero:5:6 / log:false");
    EXPECT_FALSE(script->walkDone(true));
}

// on_enter holds the script at its say(), so the three later calls queue. Closing ann's box then
// finishes her call, runs the whole step call, which never waits, and starts bob's, all within one
// talkClosed().
TEST_F(ScriptTest, CallsRunOneAtATimeInTheOrderTheyCame) {
    auto script = open(
        "function talk(name) say('talk ' .. name) log('talk done ' .. name) end\n"
        "function stepped(name) log('step ' .. name) end\n"
        "function on_enter() say('welcome') end\n");
    script->enter();
    script->talk("talk", "ann");
    script->step("stepped", "pond");
    script->talk("talk", "bob");
    EXPECT_EQ(events(), "say:welcome");
    EXPECT_TRUE(script->busy());
    script->talkClosed();
    EXPECT_EQ(events(), "say:welcome / say:talk ann");
    script->talkClosed();
    EXPECT_EQ(events(),
              "say:welcome / say:talk ann / log:talk done ann / log:step pond / say:talk bob");
    script->talkClosed();
    EXPECT_EQ(world.events.back(), "log:talk done bob");
    EXPECT_FALSE(script->busy());
}

// Here say() reports its box closed while the script is still inside that very call and has not
// yet suspended. The report is kept rather than lost, and each update then resumes the call by one
// step: the first reaches 'two', the second ends it.
TEST_F(ScriptTest, AnEndReportedFromInsideTheWorldResumesOnTheNextUpdate) {
    auto script = open("function go() say('one') say('two') end");
    world.closeAtOnce = script.get();
    script->talk("go", "obj");
    EXPECT_EQ(events(), "say:one");
    script->update(10);
    EXPECT_EQ(events(), "say:one / say:two");
    script->update(20);
    EXPECT_FALSE(script->busy());
}

TEST_F(ScriptTest, ACallTheWorldAsksForWhileScriptCodeRunsWaitsForTheNextUpdate) {
    // A second map's script started from inside the first one's call must not run
    // inside it: it starts on its own map's next update.
    FakeWorld other;
    auto second = open("function on_enter() log('second entered') end", &other);
    // This warp() enters the second map in place of recording a line, which is why no "warp:"
    // entry is expected below. The vectors are compared directly because events() reads only the
    // fixture's own world.
    struct Entering : FakeWorld {
        MapScript* next = nullptr;
        Outcome warp(std::string_view, std::string_view) override {
            next->enter();
            return Outcome::Done;
        }
    } entering;
    entering.next = second.get();
    auto first = open("function go() warp('second', 'door') log('warped') end", &entering);
    first->talk("go", "obj");
    EXPECT_EQ(entering.events, std::vector<std::string>{"log:warped"});
    EXPECT_TRUE(other.events.empty());
    second->update(5);
    EXPECT_EQ(other.events, std::vector<std::string>{"log:second entered"});
}

TEST_F(ScriptTest, AFailingCallEndsAloneWithFileLineAndTraceback) {
    auto script = open(
        "local function helper(x)\n"
        "  return x.field\n"
        "end\n"
        "function go()\n"
        "  say('before')\n"
        "  helper(nil)\n"
        "end\n"
        "function fine() log('still working') end\n");
    script->talk("go", "obj");
    script->talk("fine", "obj");
    script->talkClosed();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "test.lua:2: attempt to index a nil value (local 'x')\n"
              "  test.lua:2: in function 'helper'\n"
              "  test.lua:6: in function 'go'");
    EXPECT_EQ(events(), "say:before / log:still working");
}

// The global x exists but holds a number, and is reported just like a name that was never defined.
// Only on_enter may be absent without an error.
TEST_F(ScriptTest, AMissingFunctionIsReportedAndOnEnterMayBeMissing) {
    auto script = open("x = 1");
    script->enter();
    EXPECT_TRUE(errors.empty());
    script->talk("open_gate", "bob");
    script->step("x", "pond");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "test.lua: no function 'open_gate' for on_talk of 'bob'");
    EXPECT_EQ(errors[1], "test.lua: no function 'x' for on_step of 'pond'");
}

TEST_F(ScriptTest, AScriptThatDoesNotLoadIsRefusedWithItsLine) {
    // Each row is a source and the start of its expected error. They cover syntax, an error raised
    // by the top-level code, waiting or yielding while loading, an endless loop, and a chunk
    // marked as precompiled, since only text is accepted.
    const char* const broken[][2] = {
        {"x = = 1", "test.lua:1: unexpected symbol near '='"},
        {"\n\nerror('no')", "test.lua:3: no"},
        {"say('hi')", "test.lua:1: say: cannot wait while the script loads"},
        {"coroutine.yield()", "test.lua:1: coroutine.yield outside a coroutine"},
        {"while true do end", "test.lua:1: script ran too long"},
        {"\x1bLua", "test.lua: attempt to load a binary chunk (mode is 't')"},
    };
    for (const auto& [source, message] : broken) {
        std::string error;
        EXPECT_EQ(host.open(world, "test.lua", source, error), nullptr) << source;
        // Only the beginning is compared, so whatever follows the message, such as a traceback,
        // does not matter.
        EXPECT_EQ(error.substr(0, std::string(message).size()), message) << error;
    }
    // Loading errors come back through the string argument and do not reach the host's error
    // handler.
    EXPECT_TRUE(errors.empty());
}

// The call waiting in the old code is dropped, so 'old goes on' is never logged. The queued call
// survives and runs the new go() before reload() returns. The story outlives the reload, so the
// count goes from 1 to 2.
TEST_F(ScriptTest, ReloadKeepsTheStoryAndEndsTheWaitingCall) {
    auto script = open(
        "set('loads', (get('loads') or 0) + 1)\n"
        "function go() say('old') log('old goes on') end\n");
    script->talk("go", "obj");
    script->talk("go", "queued");
    EXPECT_TRUE(
        script->reload("set('loads', (get('loads') or 0) + 1)\n"
                       "function go(name) log('new ' .. name) end\n"));
    EXPECT_EQ(std::get<std::int64_t>(*story.get("loads")), 2);
    EXPECT_EQ(events(), "say:old / log:new queued");
    EXPECT_FALSE(script->talkClosed());
    EXPECT_FALSE(script->busy());
    EXPECT_TRUE(errors.empty()) << lastError();
}

TEST_F(ScriptTest, ABrokenReloadKeepsTheOldScriptAndItsWaitingCall) {
    auto script = open("function go() say('old') log('old goes on') end\n");
    script->talk("go", "obj");
    EXPECT_FALSE(script->reload("function go() log('new') \n end end"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].substr(0, 11), "test.lua:2:");
    EXPECT_FALSE(script->reload("function go() log('new') end error('half')"));
    EXPECT_EQ(errors.back(), "test.lua:1: half\n  test.lua:1: in main chunk");
    script->talkClosed();
    script->talk("go", "obj");
    EXPECT_EQ(events(), "say:old / log:old goes on / say:old");
}

// Call 'a' is waiting and 'b' is queued when stop() comes. Neither a late report nor an update may
// bring either back, so no second line appears.
TEST_F(ScriptTest, StopEndsTheCallAndDropsTheQueue) {
    auto script = open("function go(name) say(name) log('after ' .. name) end");
    script->talk("go", "a");
    script->talk("go", "b");
    script->stop();
    EXPECT_FALSE(script->busy());
    EXPECT_FALSE(script->talkClosed());
    script->update(10);
    EXPECT_EQ(events(), "say:a");
}

// Stopping must close the suspended coroutine and not just forget it, or the __close handler would
// not run. The handler can still write to the story at that point.
TEST_F(ScriptTest, ToBeClosedVariablesOfAnEndedCallAreClosed) {
    auto script = open(
        "function go()\n"
        "  local guard <close> = setmetatable({}, {__close = function() set('closed', true) end})\n"
        "  say('waiting')\n"
        "end\n");
    script->talk("go", "obj");
    script->stop();
    ASSERT_NE(story.get("closed"), nullptr);
    EXPECT_TRUE(std::get<bool>(*story.get("closed")));
}

}  // namespace
}  // namespace scripttest
