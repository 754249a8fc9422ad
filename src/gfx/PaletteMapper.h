#pragma once
// Turns a picture of any depth into an 8-bit one drawn in one target palette: the
// screen is 8-bit, so every picture a map uses must speak the map's palette.
// A colour the palette has is kept exactly; any other goes to the nearest entry
// (plain RGB distance). True-colour pixels are first taken to the screen's precision
// (ScreenColour: 6 bits a channel, all the palette can hold), and each such colour's
// entry is looked up once per mapper. Index 0 is the mask colour everywhere and is never the
// answer for an opaque pixel. Transparent pixels become 0: the pixels of the
// `trans` colour when one is given, else index 0 of a paletted picture and
// alpha 0 of a picture with an alpha channel.
// [main thread only; all work happens at load time, never per frame]
#include <allegro.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/BitmapPtr.h"

class PaletteMapper {
  public:
    explicit PaletteMapper(const PALETTE target);

    // A new 8-bit bitmap of `source`'s size in the target palette, or null when
    // memory runs out. `sourcePalette` is read for 8-bit sources only.
    // `trans` is 0xRRGGBB.
    BitmapPtr map(BITMAP* source, const PALETTE sourcePalette,
                  std::optional<std::uint32_t> trans) const;

    // The target entry (1..255) for an 8-bit-per-channel colour.
    int nearest(int r, int g, int b) const;

  private:
    BitmapPtr mapPaletted(BITMAP* source, const PALETTE sourcePalette,
                          std::optional<std::uint32_t> trans) const;
    BitmapPtr mapTrueColour(BITMAP* source, std::optional<std::uint32_t> trans) const;

    PALETTE target;
    // The entry for each screen colour once looked up, -1 before: filled as pictures
    // are mapped, allocated at the first true-colour one. Owned here.
    mutable std::vector<std::int16_t> entryOf;
};
