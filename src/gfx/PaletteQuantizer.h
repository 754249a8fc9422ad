#pragma once
// Builds one 256-colour palette for a set of pictures of any depth, so that true-colour
// art keeps its look on the 8-bit screen. Entry 0 is the mask colour (black) and never
// holds a picture's colour; entries 1..255 come from the pictures' opaque pixels.
//
// Colours are counted at the screen's own precision (6 bits a channel, each 8-bit value
// going to the 6-bit one whose widened value PaletteMapper finds nearest). When the
// pictures hold at most 255 such colours the palette is exactly those colours, in
// ascending order, so PaletteMapper gives every pixel its own colour back; otherwise
// libimagequant chooses the 255 (no dithering: PaletteMapper maps each colour to its
// nearest entry). Transparent pixels do not count, by PaletteMapper's rules: the
// `trans` colour when one is given, else index 0 of an 8-bit picture and alpha 0 of a
// 32-bit one.
//
// Bounded work: a picture over MAX_PIXELS_READ pixels is read at a stride (every n-th
// pixel), so a rare colour in a huge picture may go uncounted and then takes its nearest
// entry. [main thread only; load time, never per frame]
#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PaletteQuantizer {
  public:
    // Pictures larger than this (a 2048x2048 sheet) are sampled.
    static constexpr std::int64_t MAX_PIXELS_READ = 2048 * 2048;

    PaletteQuantizer();

    // Counts the opaque pixels of `picture`. `palette` is read for 8-bit pictures only;
    // `trans` is 0xRRGGBB. A null picture counts nothing.
    void add(BITMAP* picture, const RGB* palette, std::optional<std::uint32_t> trans);

    // Keeps an exact entry for this colour (8 bits a channel) whatever the pictures
    // hold: one of the colours the engine draws its own text in.
    void reserve(int r, int g, int b);

    // The palette of everything added so far (all black when nothing was). False with
    // `why` set when the quantizer fails (out of memory).
    bool build(PALETTE out, std::string& why) const;

    // Distinct opaque colours counted, at the screen's precision.
    std::size_t distinctColours() const;

  private:
    void addPaletted(BITMAP* picture, const RGB* palette, std::optional<std::uint32_t> trans);
    void addTrueColour(BITMAP* picture, std::optional<std::uint32_t> trans);
    void count(int r, int g, int b, std::uint32_t weight);
    bool quantize(PALETTE out, std::string& why) const;

    std::vector<std::uint32_t> counts;  // pixels per 6-bit colour (r << 12 | g << 6 | b)
    std::vector<int> reserved;          // screen colour keys, each once
};
