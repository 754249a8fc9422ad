#include "tmx/GidCheck.h"

#include <algorithm>

namespace tmx {

bool GidCheck::lookUp(std::uint32_t id) {
    const Tileset* t = map.tilesetFor(id);
    if (!t || id - t->firstGid >= static_cast<std::uint32_t>(t->tileCount)) return false;
    low = t->firstGid;
    high = std::uint64_t{t->firstGid} + static_cast<std::uint64_t>(t->tileCount);
    // A later tileset that starts inside this one's range owns the GIDs from its
    // firstgid on, so the range remembered ends there.
    const Tileset* next = t + 1;
    if (next != map.tilesets.data() + map.tilesets.size())
        high = std::min<std::uint64_t>(high, next->firstGid);
    return true;
}

std::string GidCheck::whyNot(std::uint32_t gid) const {
    const std::uint32_t id = gid & GID_MASK;
    const Tileset* t = map.tilesetFor(id);
    if (!t) return "GID " + std::to_string(id) + " belongs to no tileset";
    if (t->tileCount == 0)
        return "GID " + std::to_string(id) + " falls in tileset '" + t->name +
               "', which has no tiles";
    const std::uint64_t last = std::uint64_t{t->firstGid} + t->tileCount - 1;
    return "GID " + std::to_string(id) + " is beyond tileset '" + t->name + "', which has " +
           std::to_string(t->tileCount) + " tiles (GIDs " + std::to_string(t->firstGid) + " to " +
           std::to_string(last) + ")";
}

}  // namespace tmx
