#pragma once
// The globals a map's script sees. Only the base library (without dofile and
// loadfile; load reads text only; collectgarbage only counts; no __gc), string
// (without dump), table, math, utf8 and coroutine; no io, os, debug, package or
// require. Each map gets its own copies of these tables, so one map's script can
// change nothing another sees; the string library behind string methods is
// reachable by no script (the strings' metatable is locked).
struct lua_State;
class MapScript;

namespace Sandbox {

// Once per state: opens the libraries into the registry (not into any script's
// reach) and takes out what a script must not have. Raises on failure.
void prepareLibraries(lua_State* L);

// Pushes a fresh global table for `owner`'s script: the libraries, and the game's
// functions bound to `owner`. Raises on failure (memory).
void pushEnvironment(lua_State* L, MapScript* owner);

}  // namespace Sandbox
