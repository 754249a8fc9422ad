/*
 * Turns a failed coroutine into error text. The message comes from the cause, the status or the
 * error object, gets a place in front if it has none, and is followed by lines for the innermost
 * script frames. The stack is only read, with nothing pushed or popped.
 */
#include "script/CallTrace.h"

#include "script/Lua.h"

namespace {

std::string messageOf(lua_State* thread, int status, CallTrace::Cause cause) {
    switch (cause) {
        case CallTrace::Cause::TooLong:
            return "script ran too long";
        case CallTrace::Cause::BareYield:
            return "coroutine.yield outside a coroutine (a call waits only in say, ask, wait and "
                   "walk_to)";
        case CallTrace::Cause::Error:
            break;
    }
    if (status == LUA_ERRMEM) return "script memory limit";
    // Tested first because lua_tolstring would turn a number into a string in place on the
    // thread's stack.
    if (lua_type(thread, -1) != LUA_TSTRING) {
        return std::string("error object is a ") + luaL_typename(thread, -1) + " value";
    }
    size_t length = 0;
    const char* text = lua_tolstring(thread, -1, &length);
    if (length <= CallTrace::MAX_MESSAGE) return std::string(text, length);
    return std::string(text, CallTrace::MAX_MESSAGE) + "...";
}

std::string place(const lua_Debug& frame) {
    return std::string(frame.short_src) + ":" + std::to_string(frame.currentline);
}

std::string frameLine(const lua_Debug& frame, const char* outerName) {
    std::string line = "\n  " + place(frame) + ": in ";
    if (std::string_view(frame.what) == "main") return line + "main chunk";
    if (frame.name) return line + "function '" + frame.name + "'";
    if (outerName) return line + "function '" + outerName + "'";
    return line + "function <" + frame.short_src + ":" + std::to_string(frame.linedefined) + ">";
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

namespace CallTrace {

std::string describe(lua_State* thread, int status, Cause cause, const char* callName) {
    std::string message = messageOf(thread, status, cause);
    std::string trace;
    lua_Debug frame;
    int shown = 0;
    int level = 0;
    // From the innermost frame out, reading only the first few: reaching level n
    // costs n steps, and a deep recursion has a hundred thousand.
    for (; shown < MAX_FRAMES && level < MAX_LEVELS && lua_getstack(thread, level, &frame);
         ++level) {
        lua_getinfo(thread, "Sln", &frame);
        if (std::string_view(frame.what) == "C") continue;
        // A runtime error such as "a.lua:12: ..." already begins with its file and stays as it is;
        // "script ran too long" has no place and gets one from the innermost script frame.
        if (shown == 0 && !startsWith(message, std::string(frame.short_src) + ":")) {
            message = place(frame) + ": " + message;
        }
        lua_Debug outer;
        const bool outermost = !lua_getstack(thread, level + 1, &outer);
        trace += frameLine(frame, outermost ? callName : nullptr);
        ++shown;
    }
    // The loop leaves `level` at the first frame it did not look at, so the dots appear only if
    // one exists, even if that frame is a C one.
    if (lua_getstack(thread, level, &frame)) trace += "\n  ...";
    return message + trace;
}

}  // namespace CallTrace
