#include "level/TileGraphics.h"

#include <algorithm>

namespace {

// Tiled's order: the diagonal flip (an x/y swap) first, then the horizontal and
// the vertical one. `x`, `y` are the pixel of the turned tile; the result is the
// pixel of the source tile it shows.
void sourcePixel(std::uint32_t flips, int w, int h, int x, int y, int& sx, int& sy) {
    if (flips & tmx::FLIP_HORIZONTAL) x = w - 1 - x;
    if (flips & tmx::FLIP_VERTICAL) y = h - 1 - y;
    sx = x;
    sy = y;
    if (flips & tmx::FLIP_DIAGONAL) std::swap(sx, sy);
}

}  // namespace

TileGraphics::TileGraphics(std::vector<BitmapPtr> sheets) : sheets(std::move(sheets)) {
    drawables.push_back(Drawable{nullptr, -1});  // drawable 0: an empty cell
}

BITMAP* TileGraphics::cut(const tmx::Tileset& tileset, std::size_t sheetIndex,
                          std::uint32_t localId, std::uint32_t flips, std::string& error) {
    BITMAP* sheet = sheetIndex < sheets.size() ? sheets[sheetIndex].get() : nullptr;
    const int w = tileset.tileWidth;
    const int h = tileset.tileHeight;
    // In 64 bits: a far tile times a wide spacing passes 2^31 pixels, and a
    // tileset put together by hand may hold anything.
    const std::int64_t columns = tileset.columns > 0 ? tileset.columns : 1;
    const std::int64_t left =
        std::int64_t{tileset.margin} + (localId % columns) * (std::int64_t{w} + tileset.spacing);
    const std::int64_t top =
        std::int64_t{tileset.margin} + (localId / columns) * (std::int64_t{h} + tileset.spacing);
    if (!sheet || w <= 0 || h <= 0 || left < 0 || top < 0 || left + w > sheet->w ||
        top + h > sheet->h) {
        error = "tile " + std::to_string(localId) + " of tileset '" + tileset.name +
                "' lies outside its picture";
        return nullptr;
    }
    // A diagonal flip of a tile that is not square cannot keep its size; Tiled
    // does not offer it, and the tile is shown unturned instead.
    if (w != h) flips &= ~tmx::FLIP_DIAGONAL;
    BitmapPtr cell(create_bitmap_ex(8, w, h));
    if (!cell) {
        error = "out of memory for the tile pictures";
        return nullptr;
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sx = 0, sy = 0;
            sourcePixel(flips, w, h, x, y, sx, sy);
            cell->line[y][x] = sheet->line[top + sy][left + sx];  // inside: tested above
        }
    }
    cells.push_back(std::move(cell));
    return cells.back().get();
}

bool TileGraphics::drawableFor(const tmx::Map& map, std::uint32_t gid, std::uint32_t& drawable,
                               std::string& error) {
    drawable = 0;
    const std::uint32_t id = gid & tmx::GID_MASK;
    if (id == 0) return true;
    const auto known = byGid.find(gid);
    if (known != byGid.end()) {
        drawable = known->second;
        return true;
    }
    const tmx::Tileset* tileset = map.tilesetFor(id);
    if (!tileset) {
        error = "tile " + std::to_string(id) + " belongs to no tileset";
        return false;
    }
    const std::size_t sheet = static_cast<std::size_t>(tileset - map.tilesets.data());
    const std::uint32_t localId = id - tileset->firstGid;
    const std::uint32_t flips = gid & tmx::GID_FLAGS;
    const tmx::TileInfo* info = tileset->findTile(localId);
    const std::uint32_t index = static_cast<std::uint32_t>(drawables.size());
    if (info && !info->animation.empty()) {
        Animation animation{{}, {}, 0, index};
        for (const tmx::AnimationFrame& frame : info->animation) {
            animation.cycle += std::max<std::uint32_t>(frame.durationMs, 1);  // 64 bits: no wrap
            animation.ends.push_back(animation.cycle);
        }
        // The reader refuses longer ones; a map put together otherwise is held to
        // the same bound before a picture is cut.
        if (animation.cycle > tmx::MAX_ANIMATION_MS) {
            error = "the animation of tile " + std::to_string(localId) + " of tileset '" +
                    tileset->name + "' lasts " + std::to_string(animation.cycle) +
                    " ms, longer than a day (" + std::to_string(tmx::MAX_ANIMATION_MS) + " ms)";
            return false;
        }
        for (const tmx::AnimationFrame& frame : info->animation) {
            BITMAP* picture = cut(*tileset, sheet, frame.tileId, flips, error);
            if (!picture) return false;
            animation.frames.push_back(picture);
        }
        drawables.push_back(
            Drawable{animation.frames.front(), static_cast<std::int32_t>(animations.size())});
        animations.push_back(std::move(animation));
    } else {
        BITMAP* picture = cut(*tileset, sheet, localId, flips, error);
        if (!picture) return false;
        drawables.push_back(Drawable{picture, -1});
    }
    byGid.emplace(gid, index);
    drawable = index;
    return true;
}

void TileGraphics::advance(std::uint32_t nowMs) {
    for (Animation& animation : animations) {
        const std::uint64_t at = nowMs % animation.cycle;  // cycle >= 1: drawableFor
        std::size_t frame = 0;
        while (animation.ends[frame] <= at) ++frame;
        drawables[animation.drawable].current = animation.frames[frame];
    }
}
