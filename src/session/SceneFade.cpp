#include "session/SceneFade.h"

#include <cstring>

#include "gfx/PaletteFade.h"

void SceneFade::leave(const RGB* palette) { std::memcpy(left, palette, sizeof left); }

void SceneFade::fadeOut() const { PaletteFade::toBlack(left, FADE_MS); }

void SceneFade::fadeIn(const RGB* palette) const { PaletteFade::fromBlack(palette, FADE_MS); }
