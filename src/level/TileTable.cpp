/*
 * Copies a map's cell size and a cut-down form of its tilesets, then answers questions about GIDs
 * from that copy alone. Wall lookups fill a cache as they go and widen the reach with each new
 * entry.
 */
#include "level/TileTable.h"

#include <algorithm>

#include "level/TileWalls.h"
#include "tmx/GidCheck.h"

TileTable::TileTable(const tmx::Map& map) {
    kept.path = map.path;
    kept.width = map.width;
    kept.height = map.height;
    kept.tileWidth = map.tileWidth;
    kept.tileHeight = map.tileHeight;
    kept.tilesets.reserve(map.tilesets.size());
    for (const tmx::Tileset& tileset : map.tilesets) {
        tmx::Tileset copy = tileset;
        copy.properties.items.clear();
        copy.tiles.clear();
        for (const tmx::TileInfo& tile : tileset.tiles) {
            if (!matters(tileset, tile)) continue;
            copy.tiles.push_back(tile);
            tmx::Properties& own = copy.tiles.back().properties;
            own.items.erase(
                std::remove_if(own.items.begin(), own.items.end(),
                               [](const tmx::Property& p) { return !isWallProperty(p); }),
                own.items.end());
        }
        kept.tilesets.push_back(std::move(copy));
    }
}

// Only the name is compared, so a tile whose `blocked` is false is still kept.
bool TileTable::isWallProperty(const tmx::Property& property) {
    static const char* const names[] = {"blocked", "wall_up", "wall_down", "wall_left",
                                        "wall_right"};
    for (const char* name : names)
        if (property.name == name) return true;
    return false;
}

// What drawing (TileGraphics) or walls (TileWalls) read of a tile.
bool TileTable::matters(const tmx::Tileset& tileset, const tmx::TileInfo& tile) {
    if (!tile.animation.empty() || !tile.collision.empty() || tileset.imageCollection) return true;
    return std::any_of(tile.properties.items.begin(), tile.properties.items.end(), isWallProperty);
}

bool TileTable::names(std::uint32_t gid) const {
    tmx::GidCheck check(kept);
    return check.fits(gid);
}

const std::vector<CellWalls>* TileTable::wallsOf(std::uint32_t gid) {
    // A GID of flip bits alone counts as nothing too.
    if ((gid & tmx::GID_MASK) == 0) return nullptr;
    // The key includes the flip bits, so each turned form of a tile has its own entry.
    const auto known = walls.find(gid);
    if (known != walls.end()) return &known->second;
    std::vector<CellWalls> made = TileWalls::of(kept, gid);
    if (made.empty()) return nullptr;
    for (const CellWalls& wall : made) {
        // The reach only grows: a wall at dx = -2 raises left from 0 to 2 and leaves right as it
        // was.
        reach.left = std::max(reach.left, -wall.dx);
        reach.right = std::max(reach.right, wall.dx);
        reach.up = std::max(reach.up, -wall.dy);
        reach.down = std::max(reach.down, wall.dy);
    }
    // Entries are never erased, and a later insertion does not move them, so the pointer outlasts
    // further lookups.
    return &walls.emplace(gid, std::move(made)).first->second;
}
