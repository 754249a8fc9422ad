#pragma once
// The JSON document of a save without its checksum: built from a SaveGame with its
// members in a fixed order, and read back into one with every member's type and
// range checked. A fault is thrown as a SaveFault whose text names the member
// ("maps[1].characters[0].x: 1048577 is outside -1048576..1048576").
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "save/SaveGame.h"

struct SaveFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SaveDocument {
  public:
    static constexpr std::int64_t MAX_CELL = std::int64_t{1} << 20;  // either way from 0
    static constexpr std::size_t MAX_NAME_BYTES = 256;               // names and layers
    static constexpr std::size_t MAX_PATH_BYTES = 4096;
    static constexpr std::size_t MAX_TIME_BYTES = 64;
    static constexpr std::size_t MAX_MAPS = 4096;
    static constexpr std::size_t MAX_CHARACTERS = 65536;       // in all maps together
    static constexpr std::size_t MAX_CHANGED_TILES = 1 << 20;  // in all maps together

    static nlohmann::ordered_json build(const SaveGame& game);
    // Reads a document whose "checksum" member is already taken out; throws a
    // SaveFault at the first member that breaks a rule.
    static SaveGame read(const nlohmann::ordered_json& document);

    // The word of a direction code ("up"), nullptr for anything else.
    static const char* facingWord(std::int32_t direction);
    // Whether `text` is "YYYY-MM-DDTHH:MM:SSZ" with each part in its range.
    static bool isUtcTime(const std::string& text);
};
