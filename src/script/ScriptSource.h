#pragma once
// A map script's text, read whole from its file. A script is a small text; a file
// past MAX_BYTES is refused rather than read into memory.
#include <cstddef>
#include <string>

class ScriptSource {
  public:
    static constexpr std::size_t MAX_BYTES = 4 * 1024 * 1024;

    // The file's bytes in `source`; false with `error` ("FILE: what") when it
    // cannot be opened or read, is not a plain file, or is too large.
    static bool read(const std::string& path, std::string& source, std::string& error);
};
