// The game's functions as a script sees them: what reaches the world, what comes
// back, and the error each wrong use gives (on the call's line, line 2).
#include <gtest/gtest.h>

#include "ScriptFixture.h"

namespace scripttest {
namespace {

struct ApiCase {
    const char* body;
    const char* events;  // the world's lines, " / " between
    const char* error;   // "" when the call must succeed; else the message after "test.lua:2: "
};

class ApiTable : public ScriptTest, public ::testing::WithParamInterface<ApiCase> {};

TEST_P(ApiTable, ReachesTheWorldOrFailsWithItsMessage) {
    const ApiCase& c = GetParam();
    auto script = call(c.body);
    // Checked for failing calls as well, since it shows where a call was stopped: an empty text
    // means that it never reached the world.
    EXPECT_EQ(events(), c.events);
    // An empty error text marks a row that must succeed.
    if (*c.error == '\0') {
        EXPECT_TRUE(errors.empty()) << lastError();
    } else {
        ASSERT_EQ(errors.size(), 1u);
        // The whole first line must be equal, so a change to a message's wording has to be made in
        // the table too.
        EXPECT_EQ(errors[0].substr(0, errors[0].find('\n')), std::string("test.lua:2: ") + c.error);
    }
}

// Wrong arguments, cells outside the map and unknown tile numbers are refused before the world
// gets a line. An unknown character or layer is different: the request is sent, as in
// "walk:nobody:3:4", and the error follows from the answer. Numbers count by value, not by Lua
// type: 3.0 is accepted as 3 while 1.5 is refused, and 2^40, a float in Lua, is whole but over the
// limit. Directions reach the world as 1 for up, 2 for down, 4 for right and 8 for left.
const ApiCase API_CASES[] = {
    {"say('Hello')", "say:Hello", ""},
    {"say(1)", "", "say: expected a string"},
    {"say()", "", "say: expected a string"},
    {"ask('Which?', 'red', 'blue')", "ask:Which?|red|blue", ""},
    {"ask('Which?', 'a')", "", "ask: expected 2 to 6 answers"},
    {"ask('Which?', 'a', 'b', 'c', 'd', 'e', 'f', 'g')", "", "ask: expected 2 to 6 answers"},
    {"ask('Which?', 'a', 2)", "", "ask: answer 2 is not a string"},
    {"ask(nil, 'a', 'b')", "", "ask: expected a question (a string)"},
    {"wait(-1)", "", "wait: expected a whole number of milliseconds (0 or more)"},
    {"wait('soon')", "", "wait: expected a whole number of milliseconds (0 or more)"},
    {"wait(1.5)", "", "wait: expected a whole number of milliseconds (0 or more)"},
    {"walk_to('bob', 3, 4)", "walk:bob:3:4", ""},
    {"walk_to('hero', 3.0, 4)", "walk:hero:3:4", ""},
    {"walk_to('bob', 'x', 4)", "", "walk_to: expected a name and the cell's x and y"},
    {"walk_to('nobody', 3, 4)", "walk:nobody:3:4", "walk_to: no character named 'nobody'"},
    {"walk_to('bob', 99, 4)", "", "walk_to: (99, 4) is outside the map"},
    {"face('bob', 'left')", "face:bob:8", ""},
    {"face('bob', 'up') face('bob', 'down') face('bob', 'right')",
     "face:bob:1 / face:bob:2 / face:bob:4", ""},
    {"face('bob', 'north')", "",
     "face: expected a name and \"up\", \"down\", \"left\" or \"right\""},
    {"face('nobody', 'up')", "face:nobody:1", "face: no character named 'nobody'"},
    {"hide('bob') show('bob')", "hide:bob / show:bob", ""},
    {"hide()", "", "hide: expected a name"},
    {"show('nobody')", "show:nobody", "show: no character named 'nobody'"},
    {"set_tile('ground', 1, 2, 5) set_tile('ground', 1, 2, 0)",
     "tile:ground:1:2:5 / tile:ground:1:2:0", ""},
    {"set_tile('ground', 1, 2, -1)", "",
     "set_tile: expected a layer name, x, y and a tile number (0 or more)"},
    {"set_tile('nolayer', 1, 2, 5)", "tile:nolayer:1:2:5",
     "set_tile: no tile layer named 'nolayer'"},
    {"set_tile('ground', 99, 2, 5)", "", "set_tile: (99, 2) is outside the map"},
    {"set_tile('ground', 1, 2, 500)", "", "set_tile: no tile 500 in the map's tilesets"},
    {"warp('house', 'door')", "warp:house:door", ""},
    {"warp('house')", "", "warp: expected a map and a spawn name"},
    {"warp('nowhere', 'door')", "", "warp: no map 'nowhere' with a spawn 'door'"},
    {"log(table.concat({hero()}, ','))", "log:3,4,left", ""},
    {"log(tostring(random(6)))", "random:6 / log:6", ""},
    {"random(0)", "", "random: expected a whole number from 1 to 2147483647"},
    {"random(2^40)", "", "random: expected a whole number from 1 to 2147483647"},
    {"log(5)", "", "log: expected a string"},
    {"print('a', 1, nil, true)", "log:a\t1\tnil\ttrue", ""},
    {"log(name)", "log:obj", ""},
};

// No name function is given, so gtest numbers the rows; a row put in the middle shifts the names
// of those after it.
INSTANTIATE_TEST_SUITE_P(Functions, ApiTable, ::testing::ValuesIn(API_CASES));

// The story state through get and set: each line logs what get gives back.
struct StateCase {
    const char* body;
    // The world's lines, so an empty text means that the call failed before it got to a log.
    const char* logged;
    const char* error;
};

class StateTable : public ScriptTest, public ::testing::WithParamInterface<StateCase> {};

// Works like the table above, but a value is seen only through what the script logs, so a row
// covers the way into the story and back out.
TEST_P(StateTable, KeepsTheValueOrRefusesIt) {
    const StateCase& c = GetParam();
    auto script = call(c.body);
    // Comes before the check on errors, so a wrong value and an unexpected error both show up in
    // one run.
    EXPECT_EQ(events(), c.logged);
    if (*c.error == '\0') {
        EXPECT_TRUE(errors.empty()) << lastError();
    } else {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].substr(0, errors[0].find('\n')), std::string("test.lua:2: ") + c.error);
    }
}

const StateCase STATE_CASES[] = {
    {"set('k', true) log(tostring(get('k')))", "log:true", ""},
    {"set('k', false) log(tostring(get('k')))", "log:false", ""},
    {"set('k', 42) log(math.type(get('k')) .. get('k'))", "log:integer42", ""},
    {"set('k', 3.0) log(math.type(get('k')) .. get('k'))", "log:integer3", ""},
    {"set('k', -9007199254740993) log(tostring(get('k')))", "log:-9007199254740993", ""},
    {"set('k', 'text') log(get('k'))", "log:text", ""},
    {"set('k', 1) set('k', 'now text') log(get('k'))", "log:now text", ""},
    {"set('k', 1) set('k', nil) log(tostring(get('k')))", "log:nil", ""},
    {"log(tostring(get('never_set')))", "log:nil", ""},
    {"set('A_z_09', 1) log(tostring(get('A_z_09')))", "log:1", ""},
    {"set(string.rep('k', 64), 1) log(tostring(get(string.rep('k', 64))))", "log:1", ""},
    {"set('k', string.rep('x', 1024)) log(tostring(#get('k')))", "log:1024", ""},
    {"set('k', string.rep('x', 1025))", "", "set: a text value may hold at most 1024 bytes"},
    {"set('k', 1.5)", "", "set: a number value must be a whole number"},
    {"set('k', {})", "", "set: expected a boolean, a whole number, a string or nil, not a table"},
    {"set('k', print)", "",
     "set: expected a boolean, a whole number, a string or nil, not a function"},
    {"set('', 1)", "", "set: expected a key of 1 to 64 letters, digits or _"},
    {"set(string.rep('k', 65), 1)", "", "set: expected a key of 1 to 64 letters, digits or _"},
    {"set('two words', 1)", "", "set: expected a key of 1 to 64 letters, digits or _"},
    {"set('k\\0', 1)", "", "set: expected a key of 1 to 64 letters, digits or _"},
    {"set('caf\\195\\169', 1)", "", "set: expected a key of 1 to 64 letters, digits or _"},
    {"set(5, 1)", "", "set: expected a key of 1 to 64 letters, digits or _"},
    {"get('no-dash')", "", "get: expected a key of 1 to 64 letters, digits or _"},
    {"give('key') log(tostring(count('key')))", "log:1", ""},
    {"give('coin', 5) give('coin', 2) log(tostring(count('coin')))", "log:7", ""},
    {"give('coin', 5) log(tostring(take('coin', 3)) .. count('coin'))", "log:true2", ""},
    {"give('coin', 2) log(tostring(take('coin', 3)) .. count('coin'))", "log:false2", ""},
    {"give('coin', 2) log(tostring(take('coin')) .. count('coin'))", "log:true1", ""},
    {"log(tostring(take('never')) .. count('never'))", "log:false0", ""},
    {"give('coin', 0)", "", "give: expected a count from 1 to 1000000000"},
    {"give('coin', -1)", "", "give: expected a count from 1 to 1000000000"},
    {"give('coin', 1.5)", "", "give: expected a count from 1 to 1000000000"},
    {"take('coin', 0)", "", "take: expected a count from 1 to 1000000000"},
    {"give('coin', 1000000000) give('coin')", "", "give: more than 1000000000 of one item"},
    {"give('a key')", "", "give: expected an item name of 1 to 64 letters, digits or _"},
    {"count(7)", "", "count: expected an item name of 1 to 64 letters, digits or _"},
};

INSTANTIATE_TEST_SUITE_P(StoryFunctions, StateTable, ::testing::ValuesIn(STATE_CASES));

TEST_F(ScriptTest, StoryHoldsTenThousandKeysAndRefusesOneMore) {
    // With the story full, replacing k1 needs no room, and removing k2 frees the place that
    // "again" takes. That makes 10000 once more, so "onemore" is the first key too many.
    auto script = call(
        "for i = 1, 10000 do set('k' .. i, i) end\n"
        "set('k1', 'replaced') set('k2', nil) set('again', 1)\n"
        "log('full') set('onemore', 1)");
    EXPECT_EQ(events(), "log:full");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("test.lua:4: set: the story holds at most 10000 keys"),
              std::string::npos)
        << errors[0];
    EXPECT_EQ(story.values().size(), 10000u);
    // A refused key leaves nothing behind, not even an empty entry.
    EXPECT_EQ(story.get("onemore"), nullptr);
    EXPECT_EQ(std::get<std::string>(*story.get("k1")), "replaced");
}

TEST_F(ScriptTest, StoryIsSharedByEveryMap) {
    // The two scripts talk to different worlds, so the story is the only thing through which the
    // second can learn of the door and the keys.
    FakeWorld other;
    auto first = open("function go() set('door_open', true) give('key', 2) end");
    auto second = open("function go() log(tostring(get('door_open')) .. count('key')) end", &other);
    // Order matters: the second script reads what this call stores, and true followed by the count
    // 2 gives "true2".
    first->talk("go", "a");
    second->talk("go", "b");
    ASSERT_EQ(other.events.size(), 1u);
    EXPECT_EQ(other.events[0], "log:true2");
}

}  // namespace
}  // namespace scripttest
