/*
 * Copies the palette being left, so fadeOut does not depend on the caller's array; with no fade
 * time only fadeIn does anything.
 */
#include "session/SceneFade.h"

#include <cstring>

#include "gfx/PaletteFade.h"

void SceneFade::leave(const RGB* palette) { std::memcpy(left, palette, sizeof left); }

void SceneFade::fadeOut() const {
    if (milliseconds > 0) PaletteFade::toBlack(left, milliseconds);
}

void SceneFade::fadeIn(const RGB* palette) const {
    if (milliseconds > 0) {
        PaletteFade::fromBlack(palette, milliseconds);
    } else {
        set_palette(palette);
    }
}
