/*
 * Turns 8-bit channels into 6-bit ones through a table built on first use, and packs three of them
 * into an 18-bit key that entry() unpacks again.
 */
#include "gfx/ScreenColour.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

const std::array<std::uint8_t, 256>& sixBitsTable() {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int c = 0; c < 256; ++c) {
            int best = 0;
            // Strictly nearer only, so a tie keeps the lower value.
            for (int v = 1; v < 64; ++v)
                if (std::abs(ScreenColour::widen(v) - c) < std::abs(ScreenColour::widen(best) - c))
                    best = v;
            t[c] = static_cast<std::uint8_t>(best);
        }
        return t;
    }();
    return table;
}

}  // namespace

// Input wraps rather than clamps: 256 reads as 0.
int ScreenColour::sixBits(int eightBits) { return sixBitsTable()[eightBits & 255]; }

int ScreenColour::key(int r, int g, int b) {
    const auto& six = sixBitsTable();
    return six[r & 255] << 12 | six[g & 255] << 6 | six[b & 255];
}

// Channels stay 6-bit: key 4227 (1 << 12 | 2 << 6 | 3) gives 1, 2, 3.
RGB ScreenColour::entry(int key) {
    return RGB{static_cast<unsigned char>(key >> 12 & 63),
               static_cast<unsigned char>(key >> 6 & 63), static_cast<unsigned char>(key & 63), 0};
}
