/*
 * Provides the game functions a map's script calls, as C functions bound to their MapScript
 * through an upvalue. Arguments are checked first, and a bad one raises a script error before the
 * world or the story is asked. The functions that wait call beginWait, make their request if they
 * have one, and yield; MapScript supplies their results when it resumes the coroutine. The table
 * at the end wraps the functions in guarded, and addFunctions puts them into a script's globals.
 */
#include "script/ScriptApi.h"

#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "script/Lua.h"
#include "script/MapScript.h"
#include "script/ScriptWorld.h"
#include "script/StoryState.h"

namespace {

// The error text in ask spells this limit out, so the two must change together.
constexpr int MAX_ANSWERS = 6;
// The largest 32-bit int, so the casts to int below lose nothing. As the limit for wait it also
// keeps the signed time difference in MapScript::update() meaningful.
constexpr lua_Integer MAX_WHOLE = 2147483647;

// Reads the pointer addFunctions stored as upvalue 1. It does not keep the MapScript alive, so the
// map must outlive any call of these functions.
MapScript& owner(lua_State* L) {
    return *static_cast<MapScript*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// The view points into the engine's own string and holds only while that value stays reachable,
// here by remaining on the stack. The value must be a string: lua_tolstring gives null for a table
// or nil.
std::string_view view(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return {text, length};
}

// Takes real strings only, so say(5) is an error although Lua would convert the number. luaL_error
// does not return, so view() is reached only with a string.
std::string_view textArg(lua_State* L, int index, const char* message) {
    if (lua_type(L, index) != LUA_TSTRING) luaL_error(L, "%s", message);
    return view(L, index);
}

// A number with an exact integer value in [low, high] (3.0 counts as 3).
lua_Integer wholeArg(lua_State* L, int index, lua_Integer low, lua_Integer high,
                     const char* message) {
    // The type is tested first because lua_tointegerx would also accept the string "3". A value
    // such as 3.5 leaves isWhole at 0 and is refused along with those out of range.
    int isWhole = 0;
    const lua_Integer value =
        lua_type(L, index) == LUA_TNUMBER ? lua_tointegerx(L, index, &isWhole) : 0;
    if (!isWhole || value < low || value > high) luaL_error(L, "%s", message);
    return value;
}

std::string_view keyArg(lua_State* L, int index, const char* message) {
    const std::string_view key = textArg(L, index, message);
    if (!StoryState::validKey(key)) luaL_error(L, "%s", message);
    return key;
}

// The script error for a request the world refused.
int refused(lua_State* L, const char* function, ScriptWorld::Outcome outcome, int nameIndex) {
    // The other arguments are found by their distance from the name, so they must still lie where
    // the script passed them. For set_tile the name is at 1, x at 2, y at 3 and the tile at 4.
    const char* name = lua_tostring(L, nameIndex);
    switch (outcome) {
        case ScriptWorld::Outcome::NoSuchName:
            return luaL_error(L, "%s: no character named '%s'", function, name);
        case ScriptWorld::Outcome::NoSuchLayer:
            return luaL_error(L, "%s: no tile layer named '%s'", function, name);
        case ScriptWorld::Outcome::OutsideMap:
            return luaL_error(L, "%s: (%d, %d) is outside the map", function,
                              static_cast<int>(lua_tointeger(L, nameIndex + 1)),
                              static_cast<int>(lua_tointeger(L, nameIndex + 2)));
        case ScriptWorld::Outcome::BadTile:
            return luaL_error(L, "%s: no tile %I in the map's tilesets", function,
                              lua_tointeger(L, nameIndex + 3));
        case ScriptWorld::Outcome::NoSuchMap:
            return luaL_error(L, "%s: no map '%s' with a spawn '%s'", function, name,
                              lua_tostring(L, nameIndex + 1));
        case ScriptWorld::Outcome::Done:
            break;
    }
    return 0;
}

int say(lua_State* L) {
    MapScript& map = owner(L);
    const std::string_view text = textArg(L, 1, "say: expected a string");
    map.beginWait(L, "say", MapScript::WaitKind::Talk);
    map.world().say(text);
    // lua_yield does not return here. The coroutine stops inside say, and on resuming the script
    // goes on after the call, with no value.
    return lua_yield(L, 0);
}

int ask(lua_State* L) {
    MapScript& map = owner(L);
    const std::string_view question = textArg(L, 1, "ask: expected a question (a string)");
    // The question takes index 1: ask("Go?", "Yes", "No") has a top of 3, so 2 answers at indexes
    // 2 and 3.
    const int answers = lua_gettop(L) - 1;
    if (answers < 2 || answers > MAX_ANSWERS) luaL_error(L, "ask: expected 2 to 6 answers");
    // Checked before beginWait, so a bad answer raises without leaving a wait marked.
    for (int i = 2; i <= answers + 1; ++i) {
        if (lua_type(L, i) != LUA_TSTRING) luaL_error(L, "ask: answer %d is not a string", i - 1);
    }
    map.beginWait(L, "ask", MapScript::WaitKind::Answer, 0, answers);
    // Keeps the script's order: the first choice is answer 1, and that number is what ask returns
    // once MapScript::answer() accepts it.
    std::vector<std::string_view> choices;
    for (int i = 2; i <= answers + 1; ++i) choices.push_back(view(L, i));
    map.world().ask(question, choices);
    return lua_yield(L, 0);
}

int wait(lua_State* L) {
    MapScript& map = owner(L);
    const lua_Integer ms =
        wholeArg(L, 1, 0, MAX_WHOLE, "wait: expected a whole number of milliseconds (0 or more)");
    // Even wait(0) yields; it is then due at the next update that finds no script running.
    map.beginWait(L, "wait", MapScript::WaitKind::Time, static_cast<std::uint32_t>(ms));
    return lua_yield(L, 0);
}

int walkTo(lua_State* L) {
    MapScript& map = owner(L);
    constexpr const char* usage = "walk_to: expected a name and the cell's x and y";
    const std::string_view name = textArg(L, 1, usage);
    // Negative cells pass this check. Whether a cell lies on the map is for the world to say,
    // through its outcome.
    const lua_Integer x = wholeArg(L, 2, -MAX_WHOLE, MAX_WHOLE, usage);
    const lua_Integer y = wholeArg(L, 3, -MAX_WHOLE, MAX_WHOLE, usage);
    map.beginWait(L, "walk_to", MapScript::WaitKind::Walk);
    const auto outcome = map.world().walkTo(name, static_cast<int>(x), static_cast<int>(y));
    if (outcome != ScriptWorld::Outcome::Done) {
        map.cancelWait();  // a pcall may catch the error: the call does not wait then
        return refused(L, "walk_to", outcome, 1);
    }
    // The script gets its result on resuming: true if the character arrived, false if not.
    return lua_yield(L, 0);
}

int face(lua_State* L) {
    constexpr const char* usage =
        "face: expected a name and \"up\", \"down\", \"left\" or \"right\"";
    const std::string_view name = textArg(L, 1, usage);
    const std::string_view way = textArg(L, 2, usage);
    // Starts as up, so the chain below need only tell "up" from an unknown word, which raises
    // before the world is asked.
    Direction direction = DIR_UP;
    if (way == "down") {
        direction = DIR_DOWN;
    } else if (way == "left") {
        direction = DIR_LEFT;
    } else if (way == "right") {
        direction = DIR_RIGHT;
    } else if (way != "up") {
        return luaL_error(L, "%s", usage);
    }
    const auto outcome = owner(L).world().face(name, direction);
    if (outcome != ScriptWorld::Outcome::Done) return refused(L, "face", outcome, 1);
    return 0;
}

// One body makes two Lua functions. HIDE is fixed at compile time, so no extra upvalue is needed
// to tell them apart.
template <bool HIDE>
int hideOrShow(lua_State* L) {
    const char* function = HIDE ? "hide" : "show";
    const std::string_view name =
        textArg(L, 1, HIDE ? "hide: expected a name" : "show: expected a name");
    ScriptWorld& world = owner(L).world();
    const auto outcome = HIDE ? world.hide(name) : world.show(name);
    if (outcome != ScriptWorld::Outcome::Done) return refused(L, function, outcome, 1);
    return 0;
}

int setTile(lua_State* L) {
    constexpr const char* usage =
        "set_tile: expected a layer name, x, y and a tile number (0 or more)";
    const std::string_view layer = textArg(L, 1, usage);
    const lua_Integer x = wholeArg(L, 2, -MAX_WHOLE, MAX_WHOLE, usage);
    const lua_Integer y = wholeArg(L, 3, -MAX_WHOLE, MAX_WHOLE, usage);
    // The upper bound is the largest unsigned 32-bit value, so the number stays a 64-bit integer
    // on its way to the world instead of being cast like x and y.
    const lua_Integer gid = wholeArg(L, 4, 0, 4294967295LL, usage);
    const auto outcome =
        owner(L).world().setTile(layer, static_cast<int>(x), static_cast<int>(y), gid);
    if (outcome != ScriptWorld::Outcome::Done) return refused(L, "set_tile", outcome, 1);
    return 0;
}

int warp(lua_State* L) {
    constexpr const char* usage = "warp: expected a map and a spawn name";
    const std::string_view map = textArg(L, 1, usage);
    const std::string_view spawn = textArg(L, 2, usage);
    // No wait is marked and nothing yields: when the world accepts the request, the script runs on
    // after warp.
    const auto outcome = owner(L).world().warp(map, spawn);
    if (outcome != ScriptWorld::Outcome::Done) return refused(L, "warp", outcome, 1);
    return 0;
}

// Gives back the same words face accepts, so a script can hand hero's third result straight to
// face. A value outside the four cases also reads as "down".
const char* facingName(Direction direction) {
    switch (direction) {
        case DIR_UP:
            return "up";
        case DIR_LEFT:
            return "left";
        case DIR_RIGHT:
            return "right";
        case DIR_DOWN:
            break;
    }
    return "down";
}

// Returns three values, as in local x, y, way = hero().
int hero(lua_State* L) {
    const HeroPlace place = owner(L).world().hero();
    lua_pushinteger(L, place.x);
    lua_pushinteger(L, place.y);
    lua_pushstring(L, facingName(place.facing));
    return 3;
}

int random(lua_State* L) {
    // The bounds make the cast to int exact and keep zero and negative numbers from the world.
    const lua_Integer n =
        wholeArg(L, 1, 1, MAX_WHOLE, "random: expected a whole number from 1 to 2147483647");
    lua_pushinteger(L, owner(L).world().random(static_cast<int>(n)));
    return 1;
}

int log(lua_State* L) {
    owner(L).world().log(textArg(L, 1, "log: expected a string"));
    return 0;
}

// true, or false and why the game could not be saved.
int save(lua_State* L) {
    // lua_pushlstring may raise for memory while this string is alive; the error travels as an
    // exception, so the string is still freed.
    std::string why;
    if (owner(L).world().save(why)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    lua_pushboolean(L, 0);
    lua_pushlstring(L, why.data(), why.size());
    return 2;
}

// As the base print, tab between values, but into the log.
int print(lua_State* L) {
    // Counted before the buffer is set up, since a luaL_Buffer may keep a value of its own on the
    // stack.
    const int count = lua_gettop(L);
    luaL_Buffer line;
    luaL_buffinit(L, &line);
    for (int i = 1; i <= count; ++i) {
        luaL_tolstring(L, i, nullptr);
        if (i > 1) luaL_addchar(&line, '\t');
        luaL_addvalue(&line);
    }
    luaL_pushresult(&line);
    // The joined line stays on the stack during the call, so the view into it remains valid.
    owner(L).world().log(view(L, -1));
    return 0;
}

int get(lua_State* L) {
    const std::string_view key =
        keyArg(L, 1, "get: expected a key of 1 to 64 letters, digits or _");
    const StoryState::Value* value = owner(L).story().get(key);
    // A key that is not set reads as nil, the same value that removes a key in set.
    if (!value) {
        lua_pushnil(L);
    } else if (const bool* flag = std::get_if<bool>(value)) {
        lua_pushboolean(L, *flag);
    } else if (const std::int64_t* number = std::get_if<std::int64_t>(value)) {
        lua_pushinteger(L, *number);
    } else {
        const std::string& text = std::get<std::string>(*value);
        // Pushed with its length, so a text containing zero bytes comes back whole.
        lua_pushlstring(L, text.data(), text.size());
    }
    return 1;
}

int set(lua_State* L) {
    const std::string_view key =
        keyArg(L, 1, "set: expected a key of 1 to 64 letters, digits or _");
    StoryState& story = owner(L).story();
    StoryState::Refusal refusal = StoryState::Refusal::None;
    int isWhole = 0;
    switch (lua_type(L, 2)) {
        // Only an explicit nil removes the key. set("door") without a value has type LUA_TNONE and
        // ends in the default error, so a forgotten argument erases nothing.
        case LUA_TNIL:
            story.remove(key);
            return 0;
        case LUA_TBOOLEAN:
            // lua_toboolean returns an int; the comparison makes it a bool, so the variant holds a
            // flag and not a number.
            refusal = story.set(key, StoryState::Value(lua_toboolean(L, 2) != 0));
            break;
        case LUA_TNUMBER: {
            // 3.0 is stored as the integer 3, while 2.5 is refused rather than rounded.
            const lua_Integer number = lua_tointegerx(L, 2, &isWhole);
            if (!isWhole) return luaL_error(L, "set: a number value must be a whole number");
            refusal = story.set(key, number);
            break;
        }
        case LUA_TSTRING:
            // The length is checked before the text is copied into a std::string, so an oversized
            // one costs no allocation.
            if (lua_rawlen(L, 2) > StoryState::MAX_TEXT_BYTES) {
                return luaL_error(L, "set: a text value may hold at most 1024 bytes");
            }
            refusal = story.set(key, StoryState::Value(std::string(view(L, 2))));
            break;
        default:
            return luaL_error(L,
                              "set: expected a boolean, a whole number, a string or nil, not a %s",
                              luaL_typename(L, 2));
    }
    if (refusal == StoryState::Refusal::TooManyKeys) {
        return luaL_error(L, "set: the story holds at most 10000 keys");
    }
    return 0;
}

std::int64_t countArg(lua_State* L, const char* message) {
    // Both give("coin") and give("coin", nil) mean one coin; give("coin", 0) is an error.
    if (lua_isnoneornil(L, 2)) return 1;
    return wholeArg(L, 2, 1, StoryState::MAX_COUNT, message);
}

int give(lua_State* L) {
    const std::string_view item =
        keyArg(L, 1, "give: expected an item name of 1 to 64 letters, digits or _");
    const std::int64_t n = countArg(L, "give: expected a count from 1 to 1000000000");
    const StoryState::Refusal refusal = owner(L).story().give(item, n);
    // Refusals become script errors that spell out the limits, so these texts must follow the
    // limits in StoryState.
    if (refusal == StoryState::Refusal::TooManyKeys) {
        return luaL_error(L, "give: the story holds at most 10000 kinds of item");
    }
    if (refusal == StoryState::Refusal::TooMany) {
        return luaL_error(L, "give: more than 1000000000 of one item");
    }
    return 0;
}

int take(lua_State* L) {
    const std::string_view item =
        keyArg(L, 1, "take: expected an item name of 1 to 64 letters, digits or _");
    const std::int64_t n = countArg(L, "take: expected a count from 1 to 1000000000");
    // The story's answer goes back as a boolean instead of an error, so a script can branch on it:
    // if take("coin", 5) then.
    lua_pushboolean(L, owner(L).story().take(item, n));
    return 1;
}

int count(lua_State* L) {
    const std::string_view item =
        keyArg(L, 1, "count: expected an item name of 1 to 64 letters, digits or _");
    lua_pushinteger(L, owner(L).story().count(item));
    return 1;
}

// The engine catches every C++ exception itself and cannot report it: one from
// the world or the standard library (bad_alloc) becomes a script error here.
template <lua_CFunction FUNCTION>
int guarded(lua_State* L) {
    // Holds a copy of the text, because the exception is gone once its handler ends and the error
    // is raised after that. Longer texts are cut to 159 bytes.
    char message[160];
    try {
        // Lua's own errors and yields are C++ throws too, but not of a type derived from
        // std::exception, so they pass through this handler to the engine.
        return FUNCTION(L);
    } catch (const std::exception& e) {
        std::snprintf(message, sizeof message, "%s", e.what());
    }
    return luaL_error(L, "%s", message);
}

struct Entry {
    const char* name;
    lua_CFunction function;
};

// The names are the globals scripts use and may differ from the C++ ones, as walk_to does from
// walkTo. A new entry needs guarded as well, or an exception from it reaches the engine without
// its text.
constexpr Entry FUNCTIONS[] = {
    {"say", guarded<say>},
    {"ask", guarded<ask>},
    {"get", guarded<get>},
    {"set", guarded<set>},
    {"give", guarded<give>},
    {"take", guarded<take>},
    {"count", guarded<count>},
    {"wait", guarded<wait>},
    {"walk_to", guarded<walkTo>},
    {"face", guarded<face>},
    {"hide", guarded<hideOrShow<true>>},
    {"show", guarded<hideOrShow<false>>},
    {"set_tile", guarded<setTile>},
    {"warp", guarded<warp>},
    {"hero", guarded<hero>},
    {"random", guarded<random>},
    {"log", guarded<log>},
    {"save", guarded<save>},
    {"print", guarded<print>},
};

}  // namespace

namespace ScriptApi {

// `env` must be an absolute index, since the pushes would shift a relative one. lua_setfield pops
// the closure, leaving the stack balanced. Making closures can raise for memory, so this belongs
// inside a protected call, as in loadJob.
void addFunctions(lua_State* L, int env, MapScript* owner) {
    for (const Entry& entry : FUNCTIONS) {
        lua_pushlightuserdata(L, owner);
        lua_pushcclosure(L, entry.function, 1);
        lua_setfield(L, env, entry.name);
    }
}

}  // namespace ScriptApi
