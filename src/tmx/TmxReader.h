#pragma once
// Reads a Tiled map (.tmx), the external tilesets (.tsx) and templates (.tx) it
// names into plain data. It never opens a picture: it only resolves their paths. Every count and
// size from the file is checked against a stated bound before anything is
// allocated, so no input makes it allocate without limit.
// [any thread; no global state]
#include <functional>
#include <string>

#include "tmx/TmxMap.h"

namespace tmx {

// Where and why a read failed. `line` is 0 where the fault has no line (a file
// that cannot be opened, a bad base64 payload is reported at its <data> line).
struct ReadError {
    std::string file;
    int line = 0;
    std::string what;
    // "FILE:LINE: WHAT", or "FILE: WHAT" without a line: the one text users see.
    std::string message() const;
};

class TmxReader {
  public:
    // The largest map this engine plays: each side, and all tile layers' cells together.
    static constexpr std::int32_t MAX_SIDE = 4096;
    static constexpr std::int64_t MAX_TOTAL_CELLS = std::int64_t{1} << 25;
    // The disk loader refuses larger files: a map at MAX_TOTAL_CELLS in CSV stays below.
    static constexpr std::int64_t MAX_FILE_BYTES = std::int64_t{512} << 20;

    // Gives the whole contents of the file at `path`; false when it cannot be read.
    using FileLoader = std::function<bool(const std::string& path, std::string& contents)>;

    TmxReader();                            // reads files from disk
    explicit TmxReader(FileLoader loader);  // reads through `loader` (tests, fuzzing)

    // True with `out` filled; false with `error` set and `out` unspecified.
    bool read(const std::string& path, Map& out, ReadError& error) const;

  private:
    FileLoader loader;
};

}  // namespace tmx
