#pragma once
// How a door hides its change of scene, as 8-bit games do: the screen fades to
// black in the palette of the level left, the next level is drawn while all is
// black, and the screen fades in to that level's palette. Blocks for the fade's
// time each way; a fade of 0 ms changes the palette at once.
// [main thread only; a fade longer than 0 ms needs the library's timer]
#include <allegro.h>

class SceneFade {
  public:
    static constexpr int FADE_MS = 240;

    void setMilliseconds(int each) { milliseconds = each; }

    // Remembers the palette shown now, before the scene changes.
    void leave(const RGB* palette);
    void fadeOut() const;                   // to black from the palette left
    void fadeIn(const RGB* palette) const;  // from black to the new one

  private:
    PALETTE left{};
    int milliseconds = FADE_MS;
};
