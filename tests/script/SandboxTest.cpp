// Ways out of the sandbox, each tried as a call: each must end that call with its
// message (on the call's line) and leave the host working for the next one.
#include <gtest/gtest.h>

#include "ScriptFixture.h"

namespace scripttest {
namespace {

struct Escape {
    const char* name;
    const char* body;
    const char* message;  // what the error's first line holds
};

// gtest builds a new fixture for each row, so an escape that did harm cannot spoil the host of the
// next row.
class EscapeTable : public ScriptTest, public ::testing::WithParamInterface<Escape> {};

// The host after a failure: a new call on the same map, with waiting, the story
// and a megabyte string (memory given back).
void expectStillWorking(MapScript& script, FakeWorld& world, StoryState& story) {
    // Drops what the failed call sent, so that the next comparison can be exact.
    world.events.clear();
    script.talk("works", "obj");
    // Just the say has arrived: the script waits in it, and set has not run yet.
    ASSERT_EQ(world.events, std::vector<std::string>{"say:still here"});
    // Closing the text lets the waiting call go on to its set, so the check for "alive" must come
    // after this.
    script.talkClosed();
    // Must be fatal, because the next line dereferences the pointer.
    ASSERT_NE(story.get("alive"), nullptr);
    EXPECT_EQ(std::get<std::int64_t>(*story.get("alive")), 1 << 20);
    EXPECT_FALSE(script.busy());
}

TEST_P(EscapeTable, EndsTheCallWithItsMessageAndTheHostGoesOn) {
    const Escape& e = GetParam();
    // go() holds the escape and works() is defined beside it in the same script, so the check
    // afterwards runs in the very state the failure left behind.
    auto script =
        open(std::string("function go()\n") + e.body +
             "\nend\n"
             "function works() say('still here') set('alive', #string.rep('y', 1 << 20)) end\n");
    ASSERT_TRUE(script);
    script->talk("go", "obj");
    // Exactly one error: the call must not end silently, nor report its failure twice.
    ASSERT_EQ(errors.size(), 1u) << e.name << ": " << events();
    // Only the first line is compared. Without a newline, find gives npos and substr takes the
    // whole text.
    const std::string first = errors[0].substr(0, errors[0].find('\n'));
    EXPECT_NE(first.find(e.message), std::string::npos) << e.name << ": " << errors[0];
    EXPECT_EQ(first.rfind("test.lua:", 0), 0u) << e.name << ": " << errors[0];
    EXPECT_FALSE(script->busy());
    expectStillWorking(*script, world, story);
}

// The endless loops sit where an error is normally caught or code still runs after it: pcall,
// xpcall's handler, coroutine.resume and __close. Were the time limit an ordinary error there, the
// outer loop would go on. "endless_allocation" drops a 16 MiB string each round, so time ends it,
// not memory. In "deep_recursion" the "+ 1" matters: without it the call is a tail call, which
// uses no stack and never overflows. "say_in_sort" fails because table.sort calls the comparison
// from C, which cannot be suspended.
const Escape ESCAPES[] = {
    {"io", "io.open('/etc/passwd')", "attempt to index a nil value (global 'io')"},
    {"os", "os.execute('true')", "attempt to index a nil value (global 'os')"},
    {"debug", "debug.sethook()", "attempt to index a nil value (global 'debug')"},
    {"package", "package.loadlib('x', 'y')", "attempt to index a nil value (global 'package')"},
    {"require", "require('os')", "attempt to call a nil value (global 'require')"},
    {"dofile", "dofile('/etc/passwd')", "attempt to call a nil value (global 'dofile')"},
    {"loadfile", "loadfile('/etc/passwd')", "attempt to call a nil value (global 'loadfile')"},
    {"load_bytecode", "assert(load('\\27LuaT\\0\\25\\147\\r\\n\\26\\n'))",
     "attempt to load a binary chunk (mode is 't')"},
    {"load_bytecode_asking_binary", "assert(load('\\27Lua', 'x', 'b'))",
     "attempt to load a binary chunk (mode is 't')"},
    {"load_bytecode_by_reader",
     "local parts = {'\\27', 'Lua'} local i = 0\n"
     "assert(load(function() i = i + 1 return parts[i] end))",
     "attempt to load a binary chunk (mode is 't')"},
    {"string_dump", "string.dump(function() end)", "attempt to call a nil value (field 'dump')"},
    {"string_dump_method", "local s = '' s:dump()", "attempt to call a nil value (method 'dump')"},
    {"string_metatable", "getmetatable('').__index.dump = 1", "attempt to index a boolean value"},
    {"string_metatable_set", "setmetatable('', {})",
     "bad argument #1 to 'setmetatable' (table expected, got string)"},
    {"gc_finalizer", "setmetatable({}, {__gc = function() say('late') end})",
     "setmetatable: __gc is not allowed in a script"},
    {"collectgarbage_stop", "collectgarbage('stop')",
     "collectgarbage: only \"count\" is allowed in a script"},
    {"endless_loop", "while true do end", "script ran too long"},
    {"endless_loop_in_pcall", "while true do pcall(function() while true do end end) end",
     "script ran too long"},
    {"endless_loop_in_error_handler",
     "while true do xpcall(error, function() while true do end end) end", "script ran too long"},
    {"endless_loop_in_close",
     "local x <close> = setmetatable({}, {__close = function() while true do end end})\n"
     "while true do end",
     "script ran too long"},
    {"endless_loop_in_close_of_closed_coroutine",
     "local co = coroutine.create(function()\n"
     "  local x <close> = setmetatable({}, {__close = function() while true do end end})\n"
     "  while true do end end)\n"
     "coroutine.resume(co) coroutine.close(co)",
     "script ran too long"},
    {"endless_loop_in_coroutine",
     "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
     "script ran too long"},
    {"endless_allocation", "while true do local s = string.rep('0123456789abcdef', 1 << 20) end",
     "script ran too long"},
    {"string_rep_past_limit", "local s = string.rep('x', 100 * 1024 * 1024)",
     "script memory limit"},
    {"string_concat_past_limit", "local s = 'x' while true do s = s .. s end",
     "script memory limit"},
    {"table_growth_past_limit", "local t = {} for i = 1, 1e9 do t[i] = {i} end",
     "script memory limit"},
    {"deep_recursion", "local function f(n) return f(n + 1) + 1 end f(1)", "stack overflow"},
    {"deep_recursion_in_metamethods",
     "local t = setmetatable({}, {}) getmetatable(t).__index = function(s, k) return s[k] end\n"
     "local x = t.anything",
     "stack overflow"},
    {"error_in_nested_coroutine",
     "coroutine.wrap(function() coroutine.wrap(function() error('deep inside') end)() end)()",
     "deep inside"},
    {"error_object_table", "error({})", "error object is a table value"},
    {"bare_yield", "coroutine.yield()", "coroutine.yield outside a coroutine"},
    {"say_in_own_coroutine", "coroutine.wrap(function() say('x') end)()",
     "say: cannot wait inside a coroutine the script made"},
    {"say_in_sort", "table.sort({3, 1, 2}, function(a, b) say('x') return a < b end)",
     "say: cannot wait here"},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sandbox, EscapeTable, ::testing::ValuesIn(ESCAPES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptTest, AnEmptyStringRepeatedWithoutEndIsNoHang) {
    // 1 << 62 repeats of nothing are still nothing, so the length gives no reason to stop; a loop
    // over the count would practically never end. Both the plain call and the one with an empty
    // separator are tried.
    auto script = call("log('[' .. string.rep('', 1 << 62) .. ('').rep('', 1 << 62, '') .. ']')");
    EXPECT_EQ(events(), "log:[]");
    EXPECT_TRUE(errors.empty()) << lastError();
}

TEST_F(ScriptTest, LoadedTextRunsInTheMapsOwnGlobals) {
    auto script = call(
        "assert(load('from_load = 7'))()\n"
        "local f = assert(load('return from_load, x', 'piece', 't', {x = 1}))\n"
        "log(from_load .. tostring(f()))");
    // The first chunk sets from_load in the map's globals, giving 7. The second has {x = 1} as its
    // globals, so it returns nil and 1, and tostring uses just the first of these.
    EXPECT_EQ(events(), "log:7nil");
    EXPECT_TRUE(errors.empty()) << lastError();
}

// What one map's script does to its globals, to the libraries and to any table it
// can reach, another map's script never sees.
TEST_F(ScriptTest, NoMapCanReachAnotherMapsGlobalsOrTheSharedState) {
    // All of this runs while the script loads, before the second one is opened. The final set
    // shows that the script got to its end, since the second reads that key.
    auto first = open(
        "shared = 'first'\n"
        "string.upper = nil\n"
        "table.insert = function() error('hijacked') end\n"
        "rawset(_G, 'get', function() return 'forged' end)\n"
        "for _, t in pairs(_G) do if type(t) == 'table' then rawset(t, 'injected', true) end end\n"
        "setmetatable(_G, {__index = function() return 'leaked' end})\n"
        "local ok = pcall(setmetatable, get, {})\n"
        "set('first_loaded', true)\n");
    FakeWorld other;
    // The second script gets a world of its own, so its log line stands alone in other.events.
    auto second = open(
        "function go()\n"
        "  local seen = {}\n"
        "  for _, t in pairs(_G) do if type(t) == 'table' and rawget(t, 'injected') then\n"
        "    seen[#seen + 1] = 'injected' end end\n"
        "  local list = {} table.insert(list, 'x')\n"
        "  log(tostring(shared) .. ' ' .. string.upper('a') .. ('b'):upper() .. ' ' ..\n"
        "      tostring(get('first_loaded')) .. ' ' .. tostring(undefined_name) .. ' ' ..\n"
        "      #seen .. ' ' .. tostring(('').injected) .. ' ' .. tostring(getmetatable(_G)))\n"
        "end\n",
        &other);
    second->talk("go", "obj");
    // In order: shared is not seen, both ways to upper work, the story key is shared on purpose,
    // an undefined name is nil and not "leaked", no table carries the mark, strings do not either,
    // and _G has no metatable. A replaced table.insert would have raised an error before the log.
    EXPECT_EQ(other.events, std::vector<std::string>{"log:nil AB true nil 0 nil nil"});
    EXPECT_TRUE(errors.empty()) << lastError();
}

TEST_F(ScriptTest, MemoryLimitCoversEveryScriptTogether) {
    host.budget().setMemoryLimit(16u << 20);
    FakeWorld other;
    // hoard is a global, so its ten strings of 1 MiB each stay reachable after go() has ended.
    auto hoarder = open(
        "hoard = {} function go() for i = 1, 10 do hoard[i] = string.rep('h', 1 << 20) end end");
    auto second = open("function go() local s = string.rep('s', 4 << 20) log('fits') end", &other);
    // The first run shows that the 4 MiB string fits by itself, so the later failure comes from
    // what the other script holds.
    second->talk("go", "obj");
    EXPECT_EQ(other.events, std::vector<std::string>{"log:fits"});
    hoarder->talk("go", "obj");
    // Removes the "log:fits" of the first run, or the check for no events could not tell the two
    // runs apart.
    other.events.clear();
    second->talk("go", "obj");
    EXPECT_TRUE(other.events.empty());
    // Both scripts report into the same list, so a single error means that the hoarding call ended
    // without one.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("test.lua:1: script memory limit"), std::string::npos) << errors[0];
    // The failed request must not be counted as used: the total stays within 16 MiB.
    EXPECT_LE(host.budget().memoryUsed(), 16u << 20);
}

}  // namespace
}  // namespace scripttest
