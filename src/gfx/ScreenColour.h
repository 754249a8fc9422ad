#pragma once
// The colours the 8-bit screen can show: the library's palette holds 6 bits a channel,
// pictures hold 8. Counting colours (PaletteQuantizer) and finding an entry for one
// (PaletteMapper) both go through here, so they agree on what a colour becomes.
#include <allegro.h>

class ScreenColour {
  public:
    static constexpr int COUNT = 1 << 18;  // distinct colours at 6 bits a channel

    // 6 bits to 8, as the palette's entries are compared with pictures' colours.
    static int widen(int sixBits) { return (sixBits << 2) | (sixBits >> 4); }
    // The 6-bit value whose widened value is nearest to `eightBits` (the lower on a tie).
    static int sixBits(int eightBits);
    // One number per screen colour: r << 12 | g << 6 | b of the 6-bit values nearest to
    // an 8-bit colour.
    static int key(int r, int g, int b);
    // The palette entry of a key.
    static RGB entry(int key);
};
