/*
 * Turns tile GIDs into drawables, small records of the bitmap to draw now and its offset, handed
 * out as indexes. A GID asked for the first time has its picture cut from a sheet or a tile's own
 * picture, turned by its flip bits and kept; later requests find the same index. Scaled requests
 * start from the plain drawable and add stretched copies within size limits. Advancing the clock
 * swaps the bitmap inside animated drawables, so an index stays good while its picture changes.
 * Sheets and tile pictures must be in place before the tiles that need them are asked for.
 */
#include "level/TileGraphics.h"

#include <algorithm>
#include <cmath>

namespace {

// Tiled's order: the diagonal flip (an x/y swap) first, then the horizontal and
// the vertical one. `x`, `y` are the pixel of the turned picture, `w` x `h` its
// size; the result is the pixel of the source picture it shows.
void sourcePixel(std::uint32_t flips, int w, int h, int x, int y, int& sx, int& sy) {
    // The flips are undone in the reverse of their order, so the diagonal swap comes last. With a
    // diagonal and a horizontal flip, a 2 x 3 tile turns into 3 x 2: its pixel (0, 1) becomes (2,
    // 1), then swaps to (1, 2) in the source.
    if (flips & tmx::FLIP_HORIZONTAL) x = w - 1 - x;
    if (flips & tmx::FLIP_VERTICAL) y = h - 1 - y;
    sx = x;
    sy = y;
    if (flips & tmx::FLIP_DIAGONAL) std::swap(sx, sy);
}

// As Tiled counts the columns of a sheet whose tileset does not say: the margin
// once, as its own code does.
std::int64_t columnsOf(const tmx::Tileset& tileset, const BITMAP* sheet) {
    if (tileset.columns > 0) return tileset.columns;
    const std::int64_t step = std::int64_t{tileset.tileWidth} + tileset.spacing;
    // The last column has no spacing after it, so one spacing is added back: a sheet 68 wide with
    // margin 1, spacing 1 and 16-pixel tiles gives 68 / 17 = 4 columns. A sheet that is too narrow
    // still gives 1, so the caller never divides by 0.
    const std::int64_t fit = step > 0 ? (sheet->w - tileset.margin + tileset.spacing) / step : 0;
    return fit > 0 ? fit : 1;
}

std::uint64_t pictureKey(std::size_t tileset, std::uint32_t localId) {
    // Tileset index in the high half, tile in the low: tileset 2, tile 5 is 0x200000005.
    return static_cast<std::uint64_t>(tileset) << 32 | localId;
}

}  // namespace

TileGraphics::TileGraphics(std::vector<BitmapPtr> sheets) : sheets(std::move(sheets)) {
    drawables.push_back(Drawable{nullptr, -1, 0, 0});  // drawable 0: an empty cell
}

void TileGraphics::addTilePicture(std::size_t tileset, std::uint32_t localId, BitmapPtr picture) {
    tilePictures[pictureKey(tileset, localId)] = std::move(picture);
}

// The picture a tile is taken from and the tile's rectangle in it.
BITMAP* TileGraphics::sourceOf(const tmx::Tileset& tileset, std::size_t sheetIndex,
                               std::uint32_t localId, int& left, int& top, int& w, int& h,
                               std::string& error) const {
    const std::string which =
        "tile " + std::to_string(localId) + " of tileset '" + tileset.name + "'";
    if (tileset.imageCollection) {
        const auto found = tilePictures.find(pictureKey(sheetIndex, localId));
        if (found == tilePictures.end() || !found->second) {
            error = which + " has no picture";
            return nullptr;
        }
        left = top = 0;
        w = found->second->w;
        h = found->second->h;
        return found->second.get();
    }
    BITMAP* sheet = sheetIndex < sheets.size() ? sheets[sheetIndex].get() : nullptr;
    w = tileset.tileWidth;
    h = tileset.tileHeight;
    // In 64 bits: a far tile times a wide spacing passes 2^31 pixels, and a
    // tileset put together by hand may hold anything.
    const std::int64_t columns = sheet ? columnsOf(tileset, sheet) : 1;
    // Tile 9 in 4 columns of 16-pixel tiles, with margin 1 and spacing 1, is in column 1, row 2: x
    // = 1 + 17 = 18, y = 1 + 34 = 35.
    const std::int64_t x =
        std::int64_t{tileset.margin} + (localId % columns) * (std::int64_t{w} + tileset.spacing);
    const std::int64_t y =
        std::int64_t{tileset.margin} + (localId / columns) * (std::int64_t{h} + tileset.spacing);
    // The whole tile must fit, because `cut` reads the rectangle without checking again.
    if (!sheet || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > sheet->w || y + h > sheet->h) {
        error = which + " lies outside its picture";
        return nullptr;
    }
    left = static_cast<int>(x);
    top = static_cast<int>(y);
    return sheet;
}

// A diagonal flip swaps the picture's width and height, as Tiled turns a tile
// that is not square.
BITMAP* TileGraphics::cut(const tmx::Tileset& tileset, std::size_t sheetIndex,
                          std::uint32_t localId, std::uint32_t flips, std::string& error) {
    int left = 0, top = 0, w = 0, h = 0;
    BITMAP* source = sourceOf(tileset, sheetIndex, localId, left, top, w, h, error);
    if (!source) return nullptr;
    const bool turned = (flips & tmx::FLIP_DIAGONAL) != 0;
    const int outW = turned ? h : w;
    const int outH = turned ? w : h;
    BitmapPtr cell(create_bitmap_ex(8, outW, outH));
    if (!cell) {
        error = "out of memory for the tile pictures";
        return nullptr;
    }
    for (int y = 0; y < outH; ++y) {
        for (int x = 0; x < outW; ++x) {
            int sx = 0, sy = 0;
            sourcePixel(flips, outW, outH, x, y, sx, sy);
            // One byte per pixel on both sides, so the source must be 8 bits deep.
            cell->line[y][x] = source->line[top + sy][left + sx];  // inside: sourceOf
        }
    }
    return keep(std::move(cell));
}

BITMAP* TileGraphics::keep(BitmapPtr picture) {
    cells.push_back(std::move(picture));
    return cells.back().get();
}

std::uint32_t TileGraphics::add(Drawable drawable) {
    drawables.push_back(drawable);
    return static_cast<std::uint32_t>(drawables.size() - 1);
}

void TileGraphics::widenReach(BITMAP* picture, int offsetX, int offsetY) {
    // Measured from where the picture's bottom-left corner stands before its offset: 32 pixels
    // tall with offsetY 8 reaches 24 above and 8 below. The extent only grows.
    extent.left = std::max(extent.left, -offsetX);
    extent.right = std::max(extent.right, offsetX + picture->w);
    extent.above = std::max(extent.above, picture->h - offsetY);
    extent.below = std::max(extent.below, offsetY);
}

bool TileGraphics::drawableFor(const tmx::Map& map, std::uint32_t gid, std::uint32_t& drawable,
                               std::string& error) {
    drawable = 0;
    const std::uint32_t id = gid & tmx::GID_MASK;
    if (id == 0) return true;
    // Looked up with the flip bits still on, so each turned form of a tile has its own drawable.
    // The answers hold for one map only.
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
    // The index within the map's tilesets, which `sheets` and the tile picture keys must follow.
    const std::size_t sheet = static_cast<std::size_t>(tileset - map.tilesets.data());
    const std::uint32_t localId = id - tileset->firstGid;
    const std::uint32_t flips = gid & tmx::GID_FLAGS;
    const tmx::TileInfo* info = tileset->findTile(localId);
    const int dx = tileset->tileOffsetX;
    const int dy = tileset->tileOffsetY;
    if (info && !info->animation.empty()) {
        Animation animation{{}, {}, 0, 0};
        for (const tmx::AnimationFrame& frame : info->animation) {
            // A frame of 0 ms counts as 1, so the cycle is never 0 when `advance` divides by it.
            // Durations 100 and 200 give ends 100 and 300.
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
            widenReach(picture, dx, dy);
            animation.frames.push_back(picture);
        }
        // The animation's index is the place the push below gives it, so nothing may be added to
        // `animations` in between.
        animation.drawable = add(Drawable{animation.frames.front(),
                                          static_cast<std::int32_t>(animations.size()), dx, dy});
        drawable = animation.drawable;
        animations.push_back(std::move(animation));
    } else {
        BITMAP* picture = cut(*tileset, sheet, localId, flips, error);
        if (!picture) return false;
        widenReach(picture, dx, dy);
        drawable = add(Drawable{picture, -1, dx, dy});
    }
    // Only a success is remembered; a GID that failed is tried again next time.
    byGid.emplace(gid, drawable);
    return true;
}

BITMAP* stretchedCopy(BITMAP* picture, int w, int h);

bool TileGraphics::scaledDrawableFor(const tmx::Map& map, std::uint32_t gid, int w, int h,
                                     std::uint32_t& drawable, std::string& error) {
    std::uint32_t plain = 0;
    if (!drawableFor(map, gid, plain, error)) return false;
    drawable = plain;
    const Drawable base = drawables[plain];
    // An empty tile, a size of 0 or less, or the picture's own size needs no stretching: the plain
    // drawable serves.
    if (!base.current || w <= 0 || h <= 0 || (base.current->w == w && base.current->h == h))
        return true;
    const auto key = std::make_tuple(gid, w, h);
    const auto known = scaledByGid.find(key);
    if (known != scaledByGid.end()) {
        drawable = known->second;
        return true;
    }
    if (w > MAX_SCALED_SIDE || h > MAX_SCALED_SIDE) {
        error = "drawn at " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels, more than " + std::to_string(MAX_SCALED_SIDE) + " a side";
        return false;
    }
    const std::uint64_t frames =
        base.animation >= 0 ? animations[static_cast<std::size_t>(base.animation)].frames.size()
                            : 1;
    // One byte a pixel: 4 frames at 64 x 64 take 16,384 bytes. The sides are already bounded
    // above.
    const std::uint64_t bytes = frames * static_cast<std::uint64_t>(w) * h;
    if (scaledBytes + bytes > MAX_SCALED_BYTES) {
        error = "its scaled picture (" + std::to_string(w) + " x " + std::to_string(h) +
                " pixels, " + std::to_string(frames) +
                " frames) would take the map's scaled tile objects past " +
                std::to_string(MAX_SCALED_BYTES >> 20) + " MB";
        return false;
    }
    scaledBytes += bytes;
    auto stretched = [&](BITMAP* frame) -> BITMAP* {
        BitmapPtr copy(create_bitmap_ex(8, w, h));
        if (!copy) return nullptr;
        stretch_blit(frame, copy.get(), 0, 0, frame->w, frame->h, 0, 0, w, h);
        return keep(std::move(copy));
    };
    // Tiled stretches the tile offset with the picture.
    Drawable scaled = base;
    scaled.offsetX =
        static_cast<int>(std::lround(static_cast<double>(base.offsetX) * w / base.current->w));
    scaled.offsetY =
        static_cast<int>(std::lround(static_cast<double>(base.offsetY) * h / base.current->h));
    if (base.animation >= 0) {
        // A copy whose frames are swapped for stretched ones; its ends and cycle stay, so it runs
        // in step with the plain one.
        Animation animation = animations[static_cast<std::size_t>(base.animation)];
        for (BITMAP*& frame : animation.frames) {
            frame = stretched(frame);
            if (!frame) {
                error = "out of memory for a tile object";
                return false;
            }
        }
        scaled.current = animation.frames.front();
        scaled.animation = static_cast<std::int32_t>(animations.size());
        // The index that `add` below will return; the two must agree, since `advance` writes to
        // this drawable.
        animation.drawable = static_cast<std::uint32_t>(drawables.size());
        animations.push_back(std::move(animation));
    } else if (!(scaled.current = stretched(base.current))) {
        error = "out of memory for a tile object";
        return false;
    }
    drawable = add(scaled);
    scaledByGid.emplace(key, drawable);
    return true;
}

void TileGraphics::advance(std::uint32_t nowMs) {
    for (Animation& animation : animations) {
        // With ends 100 and 300, 350 ms is 50 into the cycle, frame 0, and 400 ms is 100 into it,
        // frame 1. The last end equals the cycle, so the search always stops.
        const std::uint64_t at = nowMs % animation.cycle;  // cycle >= 1: drawableFor
        std::size_t frame = 0;
        while (animation.ends[frame] <= at) ++frame;
        drawables[animation.drawable].current = animation.frames[frame];
    }
}
