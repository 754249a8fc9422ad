#pragma once
// The one door to the script engine: only src/script/ includes this.
//
// tavo links Debian's Lua 5.4 built as C++ (pkg-config lua5.4-c++), not the C
// build. Built as C, a Lua error is a longjmp that skips the destructors of every
// C++ object in the frames it crosses; with a memory limit nearly every Lua API
// call can raise, so every function touching both would need to hold no object
// with a destructor, a rule easy to break and hard to see broken. Built as C++, an
// error is an exception and destructors run. The price: the engine catches with
// catch (...), so a C++ exception of our own must never cross into it; the API
// functions turn them into script errors first (see ScriptApi.cpp).
#include <lua.hpp>
