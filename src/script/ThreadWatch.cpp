#include "script/ThreadWatch.h"

#include <cstdint>

#include "script/Lua.h"
#include "script/ScriptHost.h"

namespace {

constexpr std::uintptr_t UNWATCHED = 1;  // host pointers are aligned: bit 0 is free

std::uintptr_t& slot(lua_State* L) { return *static_cast<std::uintptr_t*>(lua_getextraspace(L)); }

[[noreturn]] void raiseTooLong(lua_State* L) {
    lua_Debug here;
    if (lua_getstack(L, 0, &here) && lua_getinfo(L, "Sl", &here) && here.currentline > 0) {
        lua_pushfstring(L, "%s:%d: script ran too long", here.short_src, here.currentline);
    } else {
        lua_pushliteral(L, "script ran too long");
    }
    lua_error(L);
    __builtin_unreachable();
}

// Every HOOK_STEP instructions: spends the run's budget. Once it is spent, the
// hook raises at every instruction of every coroutine that still runs, so that a
// pcall in a loop cannot swallow the error for long.
void countHook(lua_State* L, lua_Debug*) {
    if (ThreadWatch::hostOf(L).budget().spendInstructions()) {
        if (lua_gethookcount(L) != ScriptBudget::HOOK_STEP) {
            lua_sethook(L, countHook, LUA_MASKCOUNT, ScriptBudget::HOOK_STEP);
        }
        return;
    }
    lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
    slot(L) |= UNWATCHED;
    raiseTooLong(L);
}

int watchedHandler(lua_State* L) {
    if (ThreadWatch::hostOf(L).budget().overTime()) return 1;  // the message as it is
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

int allResults(lua_State* L, int, lua_KContext) { return lua_gettop(L); }

// xpcall(f, handler, ...) with the handler watched; f may still wait.
int watchedXpcall(lua_State* L) {
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, watchedHandler, 1);
    lua_replace(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_callk(L, lua_gettop(L) - 1, LUA_MULTRET, 0, allResults);
    return lua_gettop(L);
}

int watchedClose(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTHREAD);
    if (ThreadWatch::unwatched(lua_tothread(L, 1))) {
        lua_pushboolean(L, 0);
        lua_pushliteral(L, "script ran too long");
        return 2;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// The function coroutine.wrap gives: resumes the coroutine; an error in it is
// raised in the caller, after closing the coroutine unless it is unwatched.
int wrappedResume(lua_State* L) {
    lua_State* co = lua_tothread(L, lua_upvalueindex(1));
    const int arguments = lua_gettop(L);
    if (!lua_checkstack(co, arguments)) return luaL_error(L, "too many arguments to resume");
    lua_xmove(L, co, arguments);
    int results = 0;
    int status = lua_resume(co, L, arguments, &results);
    if (status == LUA_OK || status == LUA_YIELD) {
        if (!lua_checkstack(L, results + 1)) {
            lua_pop(co, results);
            return luaL_error(L, "too many results to resume");
        }
        lua_xmove(co, L, results);
        return results;
    }
    const int coStatus = lua_status(co);
    if (coStatus != LUA_OK && coStatus != LUA_YIELD && !ThreadWatch::unwatched(co)) {
        status = lua_resetthread(co);
    }
    lua_xmove(co, L, 1);
    if (status != LUA_ERRMEM && lua_type(L, -1) == LUA_TSTRING) {
        luaL_where(L, 1);
        lua_insert(L, -2);
        lua_concat(L, 2);
    }
    return lua_error(L);
}

int watchedWrap(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_State* co = lua_newthread(L);
    lua_pushvalue(L, 1);
    lua_xmove(L, co, 1);
    lua_pushcclosure(L, wrappedResume, 1);
    return 1;
}

}  // namespace

namespace ThreadWatch {

void install(lua_State* L, ScriptHost* host) {
    slot(L) = reinterpret_cast<std::uintptr_t>(host);
    lua_sethook(L, countHook, LUA_MASKCOUNT, ScriptBudget::HOOK_STEP);
}

ScriptHost& hostOf(lua_State* L) { return *reinterpret_cast<ScriptHost*>(slot(L) & ~UNWATCHED); }

bool unwatched(lua_State* thread) { return (slot(thread) & UNWATCHED) != 0; }

void guardLibraries(lua_State* L, int coroutineIndex, int globals) {
    lua_getfield(L, coroutineIndex, "close");
    lua_pushcclosure(L, watchedClose, 1);
    lua_setfield(L, coroutineIndex, "close");
    lua_pushcfunction(L, watchedWrap);
    lua_setfield(L, coroutineIndex, "wrap");
    lua_getfield(L, globals, "xpcall");
    lua_pushcclosure(L, watchedXpcall, 1);
    lua_setfield(L, globals, "xpcall");
}

}  // namespace ThreadWatch
