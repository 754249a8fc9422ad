#pragma once
// The text in the rows above the map picture: a map that could not be read
// again, a door that would not open. It is drawn onto the screen when it changes
// (the picture below never covers those rows), cut into rows at spaces where it
// can, by the width the font gives each character, and kept clear of the fps text
// at the top right. What does not fit in the rows is left out.
// [main thread only]
#include <allegro.h>

#include <string>

#include "engine/FpsCounter.h"

class TopRowNotice {
  public:
    static constexpr int ROWS = 4;  // of 8 pixels: the 32 rows above the picture
    static constexpr int GAP = 8;   // pixels kept free left of the fps text
    static constexpr int WIDTH = FpsCounter::TEXT_X - GAP;

    // Shown from the next show(); the same text again changes nothing.
    void set(const std::string& text);
    const std::string& text() const { return shown; }

    // Draws the text on `dest` if it changed since the last call (an empty text
    // clears the rows). Nothing without `dest`.
    void show(BITMAP* dest);

  private:
    void draw(BITMAP* dest) const;

    std::string shown;
    bool drawn = true;
};
