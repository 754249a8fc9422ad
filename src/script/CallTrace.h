#pragma once
// The text of a failed run of script code: the message with the script file and
// line where it failed, and a short traceback of the script's own frames (its Lua
// functions; the game's functions and the libraries are left out), read from the
// coroutine that failed, whose stack the engine keeps as it was.
#include <cstddef>
#include <string>

struct lua_State;

namespace CallTrace {

enum class Cause { Error, TooLong, BareYield };

constexpr int MAX_FRAMES = 5;             // script frames listed; more show as "..."
constexpr int MAX_LEVELS = 40;            // frames looked at, C ones included
constexpr std::size_t MAX_MESSAGE = 600;  // bytes of the script's own message kept

// `status` is what lua_resume gave; for Cause::Error the error object is on top
// of `thread`. `callName`, when given, names the function the game called (the
// engine knows no name for it). Reads the stack only: never raises, never runs
// script code.
std::string describe(lua_State* thread, int status, Cause cause, const char* callName = nullptr);

}  // namespace CallTrace
