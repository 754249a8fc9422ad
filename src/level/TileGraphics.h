#pragma once
// The pictures of one map's tiles, cut from the tileset sheets, turned for the
// flip bits and mapped to the map's palette once, when the map is built. Each
// distinct GID (flip bits included) used by the map becomes one "drawable": a
// still picture, or an animation whose current frame advance() picks once per
// frame. A cell then costs one table read and one sprite draw, whatever the map.
// The sheets and every cut picture are owned here; the BITMAP* handed out are
// borrowed and live as long as this object.
// [main thread only]
#include <allegro.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/BitmapPtr.h"
#include "tmx/TmxMap.h"

class TileGraphics {
  public:
    // `sheets` holds one 8-bit picture per tileset of the map, already in the
    // map's palette (a null entry: that tileset has no picture).
    explicit TileGraphics(std::vector<BitmapPtr> sheets);
    TileGraphics(const TileGraphics&) = delete;
    TileGraphics& operator=(const TileGraphics&) = delete;

    // The drawable for a GID as a layer of `map` holds it; 0 (nothing) for GID 0.
    // Made on first use, while the level is built: `map` is the one whose
    // tilesets the sheets were given for, and is not kept. False with `error`
    // when the tile lies outside its picture.
    bool drawableFor(const tmx::Map& map, std::uint32_t gid, std::uint32_t& drawable,
                     std::string& error);

    // What a drawable shows now; null for "nothing".
    BITMAP* picture(std::uint32_t drawable) const { return drawables[drawable].current; }
    std::size_t drawableCount() const { return drawables.size(); }

    // Picks every animation's frame for the millisecond clock `nowMs`.
    void advance(std::uint32_t nowMs);

  private:
    struct Drawable {
        BITMAP* current;
        std::int32_t animation;  // index into `animations`, or -1 for a still
    };
    struct Animation {
        std::vector<BITMAP*> frames;
        std::vector<std::uint64_t> ends;  // when each frame ends, from the cycle's start
        std::uint64_t cycle;              // sum of the durations: 1 to tmx::MAX_ANIMATION_MS
        std::uint32_t drawable;
    };

    BITMAP* cut(const tmx::Tileset& tileset, std::size_t sheet, std::uint32_t localId,
                std::uint32_t flips, std::string& error);

    std::vector<BitmapPtr> sheets;
    std::vector<BitmapPtr> cells;
    std::vector<Drawable> drawables;
    std::vector<Animation> animations;
    std::unordered_map<std::uint32_t, std::uint32_t> byGid;
};
