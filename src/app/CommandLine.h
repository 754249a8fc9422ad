#pragma once
// What the command line asks for. With no arguments the fixed world runs as it
// always has; `--map` plays a map made in Tiled instead.
// [main thread only; reads nothing but its arguments]
#include <cstdint>
#include <string>

struct LaunchOptions {
    bool help = false;
    bool version = false;
    std::string mapPath;        // empty: the fixed world
    std::int32_t fpsLimit = 0;  // 0: no limit
    bool hasSeed = false;       // false: seeded from the clock
    std::uint32_t seed = 0;
};

class CommandLine {
  public:
    // The usage text, one option per line, ending in a newline.
    static const char* usage();
    static const char* versionText();

    // True with `options` filled; false with `error` saying what is wrong
    // (an unknown option, a missing or bad value).
    static bool parse(int argc, const char* const* argv, LaunchOptions& options,
                      std::string& error);

  private:
    static bool readNumber(const char* text, std::int64_t low, std::int64_t high,
                           std::int64_t& value);
};
