#pragma once
// The pictures of one map's tiles, cut from the tileset sheets (or taken whole
// from an image collection's tile pictures), turned for the flip bits and mapped
// to the map's palette once, when the map is built. Each distinct GID (flip bits
// included) used by the map becomes one "drawable": a still picture, or an
// animation whose current frame advance() picks once per frame, with its
// tileset's tile offset. A tile object drawn at another size than its tile's
// gets a drawable of its own, scaled once. A cell then costs one table read and
// one sprite draw, whatever the map.
// The sheets, the tile pictures and every cut picture are owned here; the BITMAP*
// handed out are borrowed and live as long as this object.
// [main thread only]
#include <allegro.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "gfx/BitmapPtr.h"
#include "tmx/TmxMap.h"

class TileGraphics {
  public:
    // A tile object is drawn at most this many pixels a side, the largest picture
    // tavo loads; and the scaled copies of one map take at most MAX_SCALED_BYTES
    // together (8-bit pictures: a byte a pixel). A map beyond either is refused.
    static constexpr int MAX_SCALED_SIDE = 4096;
    static constexpr std::uint64_t MAX_SCALED_BYTES = 64u << 20;

    // How far the drawn pictures reach past a cell's own square, in pixels: the
    // most any picture (with its tile offset) lies left of the cell's left edge,
    // right of its left edge, above its bottom edge and below it.
    struct Reach {
        int left = 0;
        int right = 0;
        int above = 0;
        int below = 0;
    };

    // `sheets` holds one 8-bit picture per tileset of the map, already in the
    // map's palette (a null entry: that tileset has no sheet, as an image
    // collection has not).
    explicit TileGraphics(std::vector<BitmapPtr> sheets);
    TileGraphics(const TileGraphics&) = delete;
    TileGraphics& operator=(const TileGraphics&) = delete;

    // The picture of tile `localId` of the image collection `tileset` (an index
    // into the map's tilesets), already in the map's palette; given before the
    // tile's drawable is asked for.
    void addTilePicture(std::size_t tileset, std::uint32_t localId, BitmapPtr picture);

    // The drawable for a GID as a layer of `map` holds it; 0 (nothing) for GID 0.
    // Made on first use, while the level is built: `map` is the one whose
    // tilesets the sheets were given for, and is not kept. False with `error`
    // when the tile lies outside its picture or has none.
    bool drawableFor(const tmx::Map& map, std::uint32_t gid, std::uint32_t& drawable,
                     std::string& error);
    // The same tile stretched to w x h pixels (every frame of an animation) with
    // its tile offset stretched alike, as a tile object of that size shows it; the
    // plain drawable when that is its size. False with `error` past the bounds above.
    bool scaledDrawableFor(const tmx::Map& map, std::uint32_t gid, int w, int h,
                           std::uint32_t& drawable, std::string& error);

    // What a drawable shows now; null for "nothing".
    BITMAP* picture(std::uint32_t drawable) const { return drawables[drawable].current; }
    // Its tileset's tile offset, added to where it is drawn.
    int offsetX(std::uint32_t drawable) const { return drawables[drawable].offsetX; }
    int offsetY(std::uint32_t drawable) const { return drawables[drawable].offsetY; }
    std::size_t drawableCount() const { return drawables.size(); }
    // Over every drawable made so far.
    const Reach& reach() const { return extent; }

    // Picks every animation's frame for the millisecond clock `nowMs`.
    void advance(std::uint32_t nowMs);

  private:
    struct Drawable {
        BITMAP* current;
        std::int32_t animation;  // index into `animations`, or -1 for a still
        int offsetX;
        int offsetY;
    };
    struct Animation {
        std::vector<BITMAP*> frames;
        std::vector<std::uint64_t> ends;  // when each frame ends, from the cycle's start
        std::uint64_t cycle;              // sum of the durations: 1 to tmx::MAX_ANIMATION_MS
        std::uint32_t drawable;
    };

    BITMAP* cut(const tmx::Tileset& tileset, std::size_t sheet, std::uint32_t localId,
                std::uint32_t flips, std::string& error);
    BITMAP* sourceOf(const tmx::Tileset& tileset, std::size_t sheet, std::uint32_t localId,
                     int& left, int& top, int& w, int& h, std::string& error) const;
    BITMAP* keep(BitmapPtr picture);
    std::uint32_t add(Drawable drawable);
    void widenReach(BITMAP* picture, int offsetX, int offsetY);

    std::vector<BitmapPtr> sheets;
    std::unordered_map<std::uint64_t, BitmapPtr> tilePictures;  // tileset << 32 | local id
    std::vector<BitmapPtr> cells;
    std::vector<Drawable> drawables;
    std::vector<Animation> animations;
    std::unordered_map<std::uint32_t, std::uint32_t> byGid;
    std::map<std::tuple<std::uint32_t, int, int>, std::uint32_t> scaledByGid;
    Reach extent;
    std::uint64_t scaledBytes = 0;  // held by the scaled copies made so far
};
