/*
 * Builds save paths from the environment, the password database and the text of the paths given,
 * without following symbolic links or making folders. The two conversions at the end both measure
 * from folderOf, so a path made relative by one is found again by the other, though it comes back
 * absolute and normalized.
 */
#include "save/SavePaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

bool plainCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

const char* homeFromPasswords() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? entry->pw_dir : nullptr;
}

// A variable set to the empty string counts as not set.
bool set(const char* value) { return value && *value; }

fs::path folderOf(const std::string& saveFile) {
    return fs::absolute(fs::path(saveFile)).lexically_normal().parent_path();
}

}  // namespace

std::string SavePaths::defaultFile(const std::string& firstMap) {
    const char* home = std::getenv("HOME");
    return defaultFile(firstMap, std::getenv("XDG_DATA_HOME"),
                       set(home) ? home : homeFromPasswords());
}

std::string SavePaths::defaultFile(const std::string& firstMap, const char* xdgDataHome,
                                   const char* home) {
    std::string data;
    if (set(xdgDataHome) && xdgDataHome[0] == '/') {
        data = xdgDataHome;
    } else if (set(home)) {
        // set has ruled out an empty home, so there is a last character to look at; a home of "/"
        // gives "/.local/share".
        data = std::string(home) +
               (home[std::char_traits<char>::length(home) - 1] == '/' ? "" : "/") + ".local/share";
    } else {
        return "";
    }
    if (data.back() != '/') data += '/';
    return data + "tavo/saves/" + worldName(firstMap) + ".json";
}

std::string SavePaths::worldName(const std::string& firstMap) {
    const std::size_t slash = firstMap.find_last_of('/');
    std::string name = slash == std::string::npos ? firstMap : firstMap.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // A leading dot does not start an extension: ".tmx" stays whole, while "a.b.tmx" becomes
    // "a.b".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    for (char& c : name) {
        if (!plainCharacter(c)) c = '_';
    }
    return name.empty() ? "world" : name;
}

// With the working folder /g, "maps/a.tmx" and "saves/s.json" give "../maps/a.tmx".
std::string SavePaths::relativeToSave(const std::string& path, const std::string& saveFile) {
    const fs::path target = fs::absolute(fs::path(path)).lexically_normal();
    return target.lexically_relative(folderOf(saveFile)).string();
}

std::string SavePaths::resolveFromSave(const std::string& kept, const std::string& saveFile) {
    const fs::path stored(kept);
    if (stored.is_absolute()) return stored.lexically_normal().string();
    return (folderOf(saveFile) / stored).lexically_normal().string();
}
