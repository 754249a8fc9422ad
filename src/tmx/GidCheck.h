#pragma once
// Whether a GID names a tile: 0 (empty), or, flip bits cleared, a local id below
// the tile count of the tileset it falls in. Layers check every cell with it, so
// the last tileset hit is remembered: neighbouring cells mostly share one.
#include <cstdint>
#include <string>

#include "tmx/TmxMap.h"

namespace tmx {

class GidCheck {
  public:
    // Borrows `map`, whose tilesets must be complete and sorted.
    explicit GidCheck(const Map& map) : map(map) {}

    bool fits(std::uint32_t gid) {
        const std::uint32_t id = gid & GID_MASK;
        if (id == 0 || (id >= low && id < high)) return true;
        return lookUp(id);
    }
    // Why `gid` does not fit, for the error message.
    std::string whyNot(std::uint32_t gid) const;

  private:
    bool lookUp(std::uint32_t id);

    const Map& map;
    std::uint64_t low = 1;  // the range of the tileset last hit: [low, high)
    std::uint64_t high = 1;
};

}  // namespace tmx
