#include "script/Sandbox.h"

#include <string_view>

#include "script/Lua.h"
#include "script/ScriptApi.h"
#include "script/ThreadWatch.h"

namespace {

// The registry field holding the opened libraries by name.
constexpr const char* LIBRARIES = "tavo.libraries";

// The base functions a script keeps; the rest (dofile, loadfile, print,
// collectgarbage, load, setmetatable) are left out or replaced.
constexpr const char* BASE_KEPT[] = {
    "assert",   "error",    "getmetatable", "ipairs", "next",     "pairs",
    "pcall",    "rawequal", "rawget",       "rawlen", "rawset",   "select",
    "tonumber", "tostring", "type",         "xpcall", "_VERSION",
};

constexpr const char* LIBRARY_NAMES[] = {"string", "table", "math", "utf8", "coroutine"};

// string.rep with an empty piece loops n times making nothing: with a huge n
// that is a hang no instruction count sees.
int safeRep(lua_State* L) {
    size_t length = 0;
    size_t separator = 0;
    luaL_checklstring(L, 1, &length);
    luaL_checkinteger(L, 2);
    luaL_optlstring(L, 3, "", &separator);
    if (length + separator == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// load(chunk [, chunkname [, mode [, env]]]) as the base one, but always in text
// mode, and with the map's own globals when no env is given.
int textOnlyLoad(lua_State* L) {
    const bool envGiven = lua_gettop(L) >= 4;
    lua_settop(L, 4);
    lua_pushvalue(L, lua_upvalueindex(2));  // the base load
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_pushliteral(L, "t");
    if (envGiven) {
        lua_pushvalue(L, 4);
    } else {
        lua_pushvalue(L, lua_upvalueindex(1));
    }
    lua_call(L, 4, LUA_MULTRET);
    return lua_gettop(L) - 4;
}

// A finalizer would run script code whenever memory is collected: inside
// another map's call, or after its map is gone. Refused.
int setmetatableWithoutGc(lua_State* L) {
    if (lua_type(L, 2) == LUA_TTABLE) {
        lua_pushliteral(L, "__gc");
        if (lua_rawget(L, 2) != LUA_TNIL) {
            return luaL_error(L, "setmetatable: __gc is not allowed in a script");
        }
        lua_pop(L, 1);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// Only "count": a full collection in a loop would stall the game, and stopping
// or tuning the collector would change it for every map.
int countOnlyCollectgarbage(lua_State* L) {
    const char* option = luaL_optstring(L, 1, "collect");
    if (std::string_view(option) != "count") {
        return luaL_error(L, "collectgarbage: only \"count\" is allowed in a script");
    }
    const int kilobytes = lua_gc(L, LUA_GCCOUNT);
    const int bytes = lua_gc(L, LUA_GCCOUNTB);
    lua_pushnumber(L, static_cast<lua_Number>(kilobytes) + static_cast<lua_Number>(bytes) / 1024);
    return 1;
}

void openInto(lua_State* L, const char* name, lua_CFunction open, int libraries) {
    luaL_requiref(L, name, open, 0);
    lua_setfield(L, libraries, name);
}

void lockStringLibrary(lua_State* L, int libraries) {
    lua_getfield(L, libraries, "string");
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    lua_getfield(L, -1, "rep");
    lua_pushcclosure(L, safeRep, 1);
    lua_setfield(L, -2, "rep");
    lua_pop(L, 1);
    // getmetatable("") gives false, so the shared table behind ("").upper stays out of reach.
    lua_pushliteral(L, "");
    lua_getmetatable(L, -1);
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 2);
}

// Copies every field of the table at `from` into a new table, set as env[name].
void copyLibrary(lua_State* L, int env, int from, const char* name) {
    lua_newtable(L);
    lua_pushnil(L);
    while (lua_next(L, from) != 0) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -4);
    }
    lua_setfield(L, env, name);
}

void addBase(lua_State* L, int env, int base) {
    for (const char* name : BASE_KEPT) {
        lua_getfield(L, base, name);
        lua_setfield(L, env, name);
    }
    lua_pushvalue(L, env);
    lua_setfield(L, env, "_G");
    lua_pushvalue(L, env);
    lua_getfield(L, base, "load");
    lua_pushcclosure(L, textOnlyLoad, 2);
    lua_setfield(L, env, "load");
    lua_getfield(L, base, "setmetatable");
    lua_pushcclosure(L, setmetatableWithoutGc, 1);
    lua_setfield(L, env, "setmetatable");
    lua_pushcfunction(L, countOnlyCollectgarbage);
    lua_setfield(L, env, "collectgarbage");
}

}  // namespace

namespace Sandbox {

void prepareLibraries(lua_State* L) {
    lua_newtable(L);
    const int libraries = lua_gettop(L);
    openInto(L, "_G", luaopen_base, libraries);
    openInto(L, LUA_STRLIBNAME, luaopen_string, libraries);
    openInto(L, LUA_TABLIBNAME, luaopen_table, libraries);
    openInto(L, LUA_MATHLIBNAME, luaopen_math, libraries);
    openInto(L, LUA_UTF8LIBNAME, luaopen_utf8, libraries);
    openInto(L, LUA_COLIBNAME, luaopen_coroutine, libraries);
    lockStringLibrary(L, libraries);
    lua_setfield(L, LUA_REGISTRYINDEX, LIBRARIES);
}

void pushEnvironment(lua_State* L, MapScript* owner) {
    luaL_checkstack(L, 8, "script globals");
    lua_newtable(L);
    const int env = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, LIBRARIES);
    const int libraries = lua_gettop(L);
    lua_getfield(L, libraries, "_G");
    addBase(L, env, lua_gettop(L));
    lua_pop(L, 1);
    for (const char* name : LIBRARY_NAMES) {
        lua_getfield(L, libraries, name);
        copyLibrary(L, env, lua_gettop(L), name);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_getfield(L, env, "coroutine");
    ThreadWatch::guardLibraries(L, lua_gettop(L), env);
    lua_pop(L, 1);
    ScriptApi::addFunctions(L, env, owner);
}

}  // namespace Sandbox
