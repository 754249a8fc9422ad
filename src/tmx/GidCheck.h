#pragma once
// Whether a GID names a tile: 0 (empty), or, flip bits cleared, a local id below
// the tile count of the tileset it falls in. Layers check every cell with it, so
// the last tileset hit is remembered: neighbouring cells mostly share one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tmx/TmxMap.h"

namespace tmx {

class GidCheck {
  public:
    static constexpr std::size_t BLOCK = 64;

    // Borrows `map`, whose tilesets must be complete and sorted.
    explicit GidCheck(const Map& map) : map(map) {}

    bool fits(std::uint32_t gid) {
        const std::uint32_t id = gid & GID_MASK;
        if (id == 0 || (id >= low && id < high)) return true;
        return lookUp(id);
    }
    // The index of the first of cells[from..count) that does not fit, or `count`.
    // Blocks of cells are tested against the range last hit without a branch per
    // cell (a layer's cells mostly share a tileset); a block with a stranger in it
    // is then looked at cell by cell.
    std::size_t firstMisfit(const std::uint32_t* cells, std::size_t from, std::size_t count) {
        while (from < count) {
            const std::size_t end = count - from < BLOCK ? count : from + BLOCK;
            if (end - from < BLOCK || !blockFits(cells + from)) {
                for (; from < end; ++from)
                    if (!fits(cells[from])) return from;
            }
            from = end;
        }
        return count;
    }
    // Why `gid` does not fit, for the error message.
    std::string whyNot(std::uint32_t gid) const;

  private:
    bool lookUp(std::uint32_t id);
    // The fixed length lets the compiler test a block several cells at a time.
    bool blockFits(const std::uint32_t* block) const {
        // low and high stay within 32 bits for any id that can fit (ids are 28 bits).
        const std::uint32_t first = static_cast<std::uint32_t>(low);
        const std::uint32_t span = static_cast<std::uint32_t>(high - low);
        std::uint32_t strangers = 0;
        for (std::size_t i = 0; i < BLOCK; ++i) {
            const std::uint32_t id = block[i] & GID_MASK;
            strangers |= static_cast<std::uint32_t>(id != 0) &
                         static_cast<std::uint32_t>(id - first >= span);
        }
        return strangers == 0;
    }

    const Map& map;
    std::uint64_t low = 1;  // the range of the tileset last hit: [low, high)
    std::uint64_t high = 1;
};

}  // namespace tmx
