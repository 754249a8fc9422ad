#pragma once
// The text in the rows above the map picture: a map that could not be read
// again, a door that would not open. It is drawn onto the screen when it changes
// (the picture below never covers those rows), cut into rows at spaces where it
// can, by the width the font gives each character, and kept clear of the fps text
// at the top right. What does not fit in the rows is left out. A text may be
// shown for a while only (a map's warnings): it goes once that time has passed
// since the first tick() after it was set.
// [main thread only]
#include <allegro.h>

#include <cstdint>
#include <string>

#include "engine/FpsCounter.h"

class TopRowNotice {
  public:
    static constexpr int ROWS = 4;  // of 8 pixels: the 32 rows above the picture
    static constexpr int GAP = 8;   // pixels kept free left of the fps text
    static constexpr int WIDTH = FpsCounter::TEXT_X - GAP;

    // Shown from the next show() until another text is set; the same text again
    // changes nothing (a text shown for a while then stays).
    void set(const std::string& text);
    // Shown from the next show() for `ms` milliseconds of tick() time.
    void setFor(const std::string& text, std::uint32_t ms);
    // Once a frame with the clock: ends a text shown for a while when its time is up.
    void tick(std::uint32_t nowMs);
    const std::string& text() const { return shown; }

    // Draws the text on `dest` if it changed since the last call (an empty text
    // clears the rows). Nothing without `dest`.
    void show(BITMAP* dest);

  private:
    void draw(BITMAP* dest) const;

    std::string shown;
    bool drawn = true;
    std::uint32_t showFor = 0;  // 0: until replaced
    bool started = false;       // the first tick() since setFor() came
    std::uint32_t startMs = 0;
};
