#pragma once
// What the command line asks for. With no arguments the fixed world runs as it
// always has; `--map` plays a map made in Tiled instead; `--check` only reads one.
// [main thread only; reads nothing but its arguments]
#include <cstdint>
#include <string>

struct LaunchOptions {
    // A map world shows at most this many frames a second unless told otherwise:
    // what a screen shows, without a whole core spent on frames nobody sees.
    static constexpr std::int32_t MAP_WORLD_FPS = 60;
    static constexpr std::int32_t FPS_LIMIT_UNSET = -1;

    bool help = false;
    bool version = false;
    std::string mapPath;    // empty: the fixed world
    std::string checkPath;  // not empty: read this map and its world, play nothing
    std::string savePath;   // empty: the world's own save file in the saves folder
    std::int32_t fpsLimit = FPS_LIMIT_UNSET;  // as given: 0 no limit, else 1 to 1000
    bool hasSeed = false;                     // false: seeded from the clock
    std::uint32_t seed = 0;

    // The frames a second the loop may show: what --fps-limit said, else none for
    // the fixed world (its pace stays as it always was) and MAP_WORLD_FPS for a map.
    std::int32_t frameLimit() const;
};

class CommandLine {
  public:
    // The usage text, one option per line, ending in a newline.
    static const char* usage();
    static const char* versionText();

    // True with `options` filled; false with `error` saying what is wrong
    // (an unknown option, a missing or bad value, options that do not go together).
    static bool parse(int argc, const char* const* argv, LaunchOptions& options,
                      std::string& error);

  private:
    static bool readValue(const char* arg, const char* value, LaunchOptions& options,
                          std::string& error);
    static bool readNumber(const char* text, std::int64_t low, std::int64_t high,
                           std::int64_t& value);
};
