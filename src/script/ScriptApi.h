#pragma once
// The game's functions a map's script calls (say, ask, get, set, give, take,
// count, wait, walk_to, face, hide, show, set_tile, warp, hero, random, log, and
// print, which writes to the log as well), each bound to the map's MapScript.
// Every argument is checked, and a wrong one is a script error naming the
// function and what it expected ("say: expected a string").
struct lua_State;
class MapScript;

namespace ScriptApi {

// Sets the functions into the table at `env`. Raises on failure (memory).
void addFunctions(lua_State* L, int env, MapScript* owner);

}  // namespace ScriptApi
