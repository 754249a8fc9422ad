#pragma once
// Where a world's save lives by default, and the first map's path as a save
// keeps it (relative to the save's folder, so that a world moved together with
// its saves still finds them).
#include <string>

class SavePaths {
  public:
    // $XDG_DATA_HOME/tavo/saves/NAME.json when XDG_DATA_HOME is set and absolute
    // (a relative one is ignored, as the XDG base directory rules say), else
    // $HOME/.local/share/tavo/saves/NAME.json, else the same under the user's home
    // from the password database; "" when there is no home at all.
    static std::string defaultFile(const std::string& firstMap);
    // The same with the environment given: nullptr for a variable that is not set.
    static std::string defaultFile(const std::string& firstMap, const char* xdgDataHome,
                                   const char* home);
    // The first map's file name without its extension, every byte outside
    // [A-Za-z0-9._-] made '_': "village" for "maps/village.tmx"; "world" when
    // nothing is left.
    static std::string worldName(const std::string& firstMap);

    // `path` relative to the folder of `saveFile` (both relative to the working
    // folder, or absolute).
    static std::string relativeToSave(const std::string& path, const std::string& saveFile);
    // The inverse: a path kept in the save, as seen from the working folder.
    static std::string resolveFromSave(const std::string& kept, const std::string& saveFile);
};
