/*
 * Owns the Lua state from creation to close, makes the MapScripts that run in it, and marks when a
 * run starts and ends. The run flag and the budget's own run switch together in beginRun and
 * endRun.
 */
#include "script/ScriptHost.h"

#include <stdexcept>

#include "script/Lua.h"
#include "script/MapScript.h"
#include "script/Sandbox.h"
#include "script/ThreadWatch.h"

namespace {

// An error outside any protected call: a fault of the host, never of a script.
int panic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    throw std::runtime_error(std::string("script engine: ") +
                             (message ? message : "unknown error"));
}

int prepare(lua_State* L) {
    Sandbox::prepareLibraries(L);
    return 0;
}

}  // namespace

ScriptHost::ScriptHost(StoryState& story, ErrorSink errors)
    : storyState(story), sink(std::move(errors)) {
    lua = lua_newstate(ScriptBudget::allocate, &limits);
    if (!lua) throw std::runtime_error("script engine: cannot make its state");
    lua_atpanic(lua, panic);
    // New coroutines copy the main thread's extra space and inherit the hook, so this comes before
    // one can exist.
    ThreadWatch::install(lua, this);
    lua_pushcfunction(lua, prepare);
    if (lua_pcall(lua, 0, 0, 0) != LUA_OK) {
        // Copied out, as lua_close frees the string.
        const std::string message = lua_tostring(lua, -1) ? lua_tostring(lua, -1) : "?";
        // A constructor that throws gets no destructor call, so the state is closed here.
        lua_close(lua);
        throw std::runtime_error("script engine: " + message);
    }
}

ScriptHost::~ScriptHost() { lua_close(lua); }

std::unique_ptr<MapScript> ScriptHost::open(ScriptWorld& world, const std::string& name,
                                            const std::string& source, std::string& error) {
    auto script = std::unique_ptr<MapScript>(new MapScript(*this, world, name));
    if (!script->load(source, error)) return nullptr;
    return script;
}

void ScriptHost::report(const std::string& message) const {
    if (sink) sink(message);
}

void ScriptHost::beginRun() {
    inRun = true;
    limits.startRun();
}

void ScriptHost::endRun() {
    inRun = false;
    limits.endRun();
}
