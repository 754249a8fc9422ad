/*
 * Translates a picture's pixels into indices of one fixed palette. Paletted sources go through a
 * 256-entry table built per call; true-colour ones through entryOf, which map fills although it is
 * const and which later calls reuse. Both fall back on nearest for a colour not yet resolved. The
 * cache stays valid because the target is copied once, in the constructor, and not changed here
 * afterwards.
 */
#include "gfx/PaletteMapper.h"

#include <cstring>

#include "gfx/ScreenColour.h"

namespace {

int widen(int sixBits) { return ScreenColour::widen(sixBits); }

std::uint32_t packed(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b);
}

bool isTrans(std::optional<std::uint32_t> trans, int r, int g, int b) {
    return trans && *trans == packed(r, g, b);
}

}  // namespace

PaletteMapper::PaletteMapper(const PALETTE palette) { std::memcpy(target, palette, sizeof target); }

int PaletteMapper::nearest(int r, int g, int b) const {
    int best = 1;
    // Negative means no candidate yet. The strict comparison below makes the lowest index win a
    // tie.
    long bestDistance = -1;
    for (int i = 1; i < PAL_SIZE; ++i) {
        const long dr = widen(target[i].r) - r;
        const long dg = widen(target[i].g) - g;
        const long db = widen(target[i].b) - b;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0) break;
        }
    }
    return best;
}

BitmapPtr PaletteMapper::map(BITMAP* source, const PALETTE sourcePalette,
                             std::optional<std::uint32_t> trans) const {
    if (!source) return nullptr;
    if (bitmap_color_depth(source) == 8) return mapPaletted(source, sourcePalette, trans);
    return mapTrueColour(source, trans);
}

BitmapPtr PaletteMapper::mapPaletted(BITMAP* source, const PALETTE sourcePalette,
                                     std::optional<std::uint32_t> trans) const {
    int table[PAL_SIZE];
    for (int i = 0; i < PAL_SIZE; ++i) {
        const int r = widen(sourcePalette[i].r);
        const int g = widen(sourcePalette[i].g);
        const int b = widen(sourcePalette[i].b);
        // With `trans` given, the colour alone decides: several entries can be transparent, and
        // entry 0 is opaque when its colour differs.
        const bool transparent = trans ? isTrans(trans, r, g, b) : i == 0;
        // The same entry in both palettes keeps its index, so a sheet drawn in the
        // target palette comes through untouched even where two entries are equal.
        // Colours only: the library's loaders leave an entry's filler byte unset.
        const RGB& own = sourcePalette[i];
        const bool same =
            i > 0 && own.r == target[i].r && own.g == target[i].g && own.b == target[i].b;
        table[i] = transparent ? 0 : same ? i : nearest(r, g, b);
    }
    BitmapPtr out(create_bitmap_ex(8, source->w, source->h));
    if (!out) return nullptr;
    for (int y = 0; y < source->h; ++y) {
        for (int x = 0; x < source->w; ++x) {
            out->line[y][x] = static_cast<unsigned char>(table[source->line[y][x]]);
        }
    }
    return out;
}

BitmapPtr PaletteMapper::mapTrueColour(BITMAP* source, std::optional<std::uint32_t> trans) const {
    const int depth = bitmap_color_depth(source);
    const bool hasAlpha = depth == 32 && !trans;
    BitmapPtr out(create_bitmap_ex(8, source->w, source->h));
    if (!out) return nullptr;
    // Minus one can mark an empty slot because nearest answers 1 to 255.
    if (entryOf.empty()) entryOf.assign(ScreenColour::COUNT, -1);
    for (int y = 0; y < source->h; ++y) {
        for (int x = 0; x < source->w; ++x) {
            const int pixel = getpixel(source, x, y);
            const int r = getr_depth(depth, pixel);
            const int g = getg_depth(depth, pixel);
            const int b = getb_depth(depth, pixel);
            int index = 0;
            // Transparent pixels skip the cache and keep index 0.
            if (!(hasAlpha && geta_depth(depth, pixel) == 0) && !isTrans(trans, r, g, b)) {
                const int key = ScreenColour::key(r, g, b);
                std::int16_t& entry = entryOf[static_cast<std::size_t>(key)];
                if (entry < 0) {
                    // The search uses the reduced colour, not this pixel's own, so the cached
                    // entry doesn't depend on which of the pixels sharing the key came first.
                    const RGB shown = ScreenColour::entry(key);
                    entry = static_cast<std::int16_t>(
                        nearest(widen(shown.r), widen(shown.g), widen(shown.b)));
                }
                index = entry;
            }
            out->line[y][x] = static_cast<unsigned char>(index);
        }
    }
    return out;
}
