#pragma once
// The levels a map world has shown, by path, each kept as the hero left it, with
// a watch on the files it was read from. Whoever asks for a level learns whether
// its files changed since they were read (also while the hero was elsewhere), and
// a read that failed is remembered with the level it could not replace, so that
// coming back to it says why. Owns every level and the loader.
// [main thread only]
#include <map>
#include <memory>
#include <string>

#include "level/FileWatcher.h"
#include "level/Level.h"
#include "level/LevelLoader.h"

class LevelCache {
  public:
    explicit LevelCache(LevelLoader loader);
    LevelCache(const LevelCache&) = delete;
    LevelCache& operator=(const LevelCache&) = delete;

    // The level kept for `path`; null when none is.
    Level* find(const std::string& path) const;
    // Keeps `level`, just read from `path`, its files watched from now on, and
    // drops the one kept before (nobody may stand on that any more), after laying
    // the tiles its script changed and the people it hid on the new one. The level's
    // warnings go to the error log here, once per read.
    void keep(const std::string& path, std::unique_ptr<Level> level);
    // Reads `path` now. Null with `error` when it cannot be read; for a path with a
    // kept level the failure is remembered (problem()) and the file that failed is
    // watched too, so that mending it is noticed.
    std::unique_ptr<Level> read(const std::string& path, tmx::ReadError& error);

    // True when a file of the level kept for `path` (or the one its last read
    // stopped at) differs from when it was last looked at; one change answers once.
    bool changed(const std::string& path);
    // What the loader's levels start their characters' wandering from.
    std::uint32_t seed() const { return loader.seed(); }
    // Why the last read of a kept path failed; empty when it was good.
    const std::string& problem(const std::string& path) const;

  private:
    struct Entry {
        std::unique_ptr<Level> level;
        FileWatcher files;
        std::string problem;
    };

    static void carryScriptChanges(const Level& before, Level& after);

    LevelLoader loader;
    std::map<std::string, Entry> entries;
};
