#pragma once
// A second, deliberately plain reading of game.ini, written from the file's rules
// alone and sharing no code with the game's stream-based reader: bytes, a cursor and
// a "stopped" flag. The fuzz target compares the two on every input.
//
// The rules it follows: tokens are runs of bytes outside the C locale's white space
// (space, \t, \n, \v, \f, \r); a token keeps its first 79 bytes; keys are compared
// and echoed as C strings (up to a NUL byte inside the token); an entry is the key,
// any separator token and a value; a size is an optional sign and decimal digits in
// the signed 32-bit range, read up to the first byte that cannot belong to it; any
// token or number that cannot be read stops all further reading.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavofuzz {

struct ReferenceConfig {
    std::string spriteSheet = "npc.pcx";
    std::int32_t frameWidth = 16;
    std::int32_t frameHeight = 16;
    std::string log;  // the text the reading writes, line ends included
};

class ReferenceConfigReader {
  public:
    ReferenceConfigReader(const std::uint8_t* data, std::size_t size);

    ReferenceConfig read();

  private:
    bool nextToken(std::string& token);
    bool nextSize(std::int32_t& size);
    void skipSpace();
    // Key, separator and value; `readValue` reads the value and returns its text.
    template <typename ReadValue>
    void readEntry(std::string& token, ReadValue readValue);

    const std::uint8_t* data;
    std::size_t size;
    std::size_t cursor = 0;
    bool stopped = false;
    ReferenceConfig result;
};

}  // namespace tavofuzz
