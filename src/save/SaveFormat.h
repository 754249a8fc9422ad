#pragma once
// A saved game as text and back. The text is JSON a person can read (indented,
// members in a fixed order) whose last member is a CRC-32 of everything else, so
// that a file damaged on the disk or cut short is refused rather than played.
// Reading checks, in order: the size, the JSON syntax (and nesting), the format
// version, the checksum, then every member's type and range (SaveDocument).
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "save/SaveGame.h"

enum class SaveReading {
    Accepted,
    Refused,        // damaged, cut short, or not a save
    FromNewerTavo,  // a later format: refused, and never to be written over
};

class SaveFormat {
  public:
    static constexpr std::uint64_t MAX_FILE_BYTES = std::uint64_t{16} << 20;
    // Arrays and objects a save nests: the root, maps, a map, its characters, a
    // character, a hex text; room to spare. Checked before parsing.
    static constexpr int MAX_DEPTH = 8;

    // The text of the file. Throws std::invalid_argument when `game` breaks a
    // rule the reader checks (a cell out of range, a facing that is not one of
    // the four, a time that is not ISO 8601...): such a save could not be read back.
    static std::string toText(const SaveGame& game);

    // Reads the text of the file `name` (which messages start with). On
    // Accepted, `game` holds it; otherwise `fault` says what is wrong,
    // "saves/village.json: the checksum does not match its content", and
    // `game` is left as it was.
    static SaveReading fromText(const std::string& name, std::string_view text, SaveGame& game,
                                std::string& fault);

    // `when` in UTC as SaveGame::written wants it: "2024-05-01T17:03:09Z".
    static std::string utcTime(std::time_t when);
};
