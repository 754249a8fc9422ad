#include "level/TileWalls.h"

#include "world/Direction.h"

namespace {

std::uint8_t swapBits(std::uint8_t bits, std::uint8_t a, std::uint8_t b) {
    const std::uint8_t rest = bits & static_cast<std::uint8_t>(~(a | b));
    return static_cast<std::uint8_t>(rest | ((bits & a) ? b : 0) | ((bits & b) ? a : 0));
}

// What the tile's properties say about walls, before it is turned.
std::uint8_t propertyWalls(const tmx::Properties& p) {
    std::uint8_t bits = p.isTrue("blocked") ? CellWalls::CLOSED : 0;
    if (p.isTrue("wall_up")) bits |= DIR_UP;
    if (p.isTrue("wall_down")) bits |= DIR_DOWN;
    if (p.isTrue("wall_left")) bits |= DIR_LEFT;
    if (p.isTrue("wall_right")) bits |= DIR_RIGHT;
    return bits;
}

// The tile's own size: its picture's in an image collection (when the file gives
// it), else the tileset's.
void tileSize(const tmx::Tileset& tileset, const tmx::TileInfo& info, double& w, double& h) {
    const bool own = tileset.imageCollection && info.image.width > 0 && info.image.height > 0;
    w = own ? info.image.width : tileset.tileWidth;
    h = own ? info.image.height : tileset.tileHeight;
}

}  // namespace

// Tiled's order: the diagonal flip (left/up and right/down trade places) first,
// then the horizontal and the vertical one.
std::uint8_t TileWalls::turnSides(std::uint8_t bits, std::uint32_t flips) {
    if (flips & tmx::FLIP_DIAGONAL) {
        bits = swapBits(bits, DIR_LEFT, DIR_UP);
        bits = swapBits(bits, DIR_RIGHT, DIR_DOWN);
    }
    if (flips & tmx::FLIP_HORIZONTAL) bits = swapBits(bits, DIR_LEFT, DIR_RIGHT);
    if (flips & tmx::FLIP_VERTICAL) bits = swapBits(bits, DIR_UP, DIR_DOWN);
    return bits;
}

// The picture stands with its bottom-left corner on its cell's bottom-left
// corner, moved by the tileset's tile offset; a diagonal flip swaps its sides.
std::vector<CellWalls> TileWalls::of(const tmx::Map& map, std::uint32_t gid) {
    std::vector<CellWalls> walls;
    const std::uint32_t id = gid & tmx::GID_MASK;
    const tmx::Tileset* tileset = id ? map.tilesetFor(id) : nullptr;
    const tmx::TileInfo* info = tileset ? tileset->findTile(id - tileset->firstGid) : nullptr;
    if (!info) return walls;
    const std::uint32_t flips =
        gid & (tmx::FLIP_HORIZONTAL | tmx::FLIP_VERTICAL | tmx::FLIP_DIAGONAL);
    const std::uint8_t own = turnSides(propertyWalls(info->properties), flips);
    if (own) walls.push_back({0, 0, own});
    if (info->collision.empty()) return walls;
    ShapeWalls::Placement at{0, 0, 0, 0, flips, map.tileWidth, map.tileHeight};
    tileSize(*tileset, *info, at.width, at.height);
    const double shownHeight = (flips & tmx::FLIP_DIAGONAL) ? at.width : at.height;
    at.left = tileset->tileOffsetX;
    at.top = map.tileHeight - shownHeight + tileset->tileOffsetY;
    for (const tmx::Object& shape : info->collision) ShapeWalls::add(shape, at, walls);
    return walls;
}
