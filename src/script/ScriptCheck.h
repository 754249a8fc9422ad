#pragma once
// Whether a map's script loads: its file is read, compiled and its main part run,
// in a host of its own with a story of its own and a world where nothing happens,
// so that nothing of the check stays. For the start of a run (a script that does
// not load refuses the map before the window shows it) and for `tavo --check`.
#include <string>

class ScriptCheck {
  public:
    // False with `error` naming the file (and line) when the script cannot be read,
    // does not compile or its main part fails.
    static bool load(const std::string& path, std::string& error);
};
