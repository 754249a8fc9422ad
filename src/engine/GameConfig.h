#pragma once
// What game.ini can change: the hero's sprite sheet and the size of one frame.
// The file is a stream of white-space separated tokens: a key, a separator token
// and a value. Each token read is echoed to the log, one line per entry.
#include <cstdint>
#include <iosfwd>

constexpr int CONFIG_TOKEN_SIZE = 80;  // 79 characters and the terminator

struct GameConfig {
    char spriteSheet[CONFIG_TOKEN_SIZE] = "npc.pcx";
    std::int32_t frameWidth = 16;
    std::int32_t frameHeight = 16;
};

// Reads tokens from `in` until none can be read, echoing them to `log`.
// A token longer than 79 characters is cut to its first 79; the rest of it is skipped.
void readGameConfig(std::istream& in, std::ostream& log, GameConfig& config);
