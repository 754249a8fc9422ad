/*
 * Blends two palettes entry by entry in integer steps and shows each blend; between only computes,
 * so it needs no screen.
 */
#include "gfx/PaletteFade.h"

namespace {

unsigned char mix(unsigned char from, unsigned char to, int step, int steps) {
    // The difference is cut toward zero: 63 to 0 at step 1 of 16 gives 63 - 3 = 60. The last step
    // lands exactly on `to`.
    return static_cast<unsigned char>(from + (to - from) * step / steps);
}

}  // namespace

void PaletteFade::between(const RGB* from, const RGB* to, int step, int steps, RGB* out) {
    for (int i = 0; i < PAL_SIZE; ++i) {
        out[i].r = mix(from[i].r, to[i].r, step, steps);
        out[i].g = mix(from[i].g, to[i].g, step, steps);
        out[i].b = mix(from[i].b, to[i].b, step, steps);
    }
}

void PaletteFade::run(const RGB* from, const RGB* to, int milliseconds) {
    PALETTE now;
    for (int step = 1; step <= STEPS; ++step) {
        between(from, to, step, STEPS, now);
        set_palette(now);
        rest(static_cast<unsigned>(milliseconds / STEPS));
    }
}

void PaletteFade::toBlack(const RGB* from, int milliseconds) {
    run(from, black_palette, milliseconds);
}

void PaletteFade::fromBlack(const RGB* to, int milliseconds) {
    run(black_palette, to, milliseconds);
}
