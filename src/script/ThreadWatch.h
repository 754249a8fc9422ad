#pragma once
// The watch over every coroutine of every script: a count hook spends the run's
// budget (ScriptBudget) and stops the run with "script ran too long".
//
// The engine raises such an error from inside the hook, where hooks are off; a
// coroutine that dies of it keeps them off. Script code run in it afterwards
// would run unwatched: its to-be-closed variables' __close when it is closed (by
// coroutine.close, coroutine.wrap, or the host ending a call), or an xpcall
// message handler during the error. So each such coroutine is marked (a bit in
// its extra space, no memory needed), a marked one is never closed, and once the
// budget is spent no message handler runs.
struct lua_State;
class ScriptHost;

namespace ThreadWatch {

// Once, on the main thread: every thread made later copies host and hook.
void install(lua_State* L, ScriptHost* host);

ScriptHost& hostOf(lua_State* L);

// True when a "script ran too long" error was raised in `thread`: its __close
// handlers must not run.
bool unwatched(lua_State* thread);

// Replaces coroutine.close and coroutine.wrap in the library table at `index`
// with ones that leave marked coroutines unclosed, and xpcall in the globals at
// `globals` with one whose handler does not run once the budget is spent.
void guardLibraries(lua_State* L, int coroutineIndex, int globals);

}  // namespace ThreadWatch
