#pragma once
// The frames-per-second text of the frame loop: frames are counted every frame,
// and once per tick of the one-second timer the text is rebuilt and the count
// restarts. Ticks that piled up between two frames count as one second.
#include <allegro.h>

#include <cstdint>

class FpsCounter {
  public:
    static constexpr int TEXT_X = 480;
    static constexpr int TEXT_Y = 0;

    // `colour` is looked up once, not per frame: the palette does not change while
    // the loop runs and a makecol in 8-bit searches the whole palette.
    explicit FpsCounter(int colour);

    // Where nothing paints over the text between frames (a map world's top rows),
    // a text shorter than the one before it (999 frames after 1000) would leave the
    // end of the longer one standing: from then on that end is cleared. The
    // built-in field paints its picture under the text every frame and keeps the
    // default.
    void clearWhatAShorterTextLeaves() { clearsLeftovers = true; }

    // Called once per frame after the picture is shown: consumes fpsTick, draws
    // the text on `dest` (nothing before the first second) and counts the frame.
    void frameDone(BITMAP* dest);

    const char* text() const { return buffer; }
    std::int32_t seconds() const { return secondCount; }
    std::int32_t frames() const { return frameCount; }

  private:
    void draw(BITMAP* dest);

    std::int32_t frameCount = 0;
    std::int32_t secondCount = 0;
    char buffer[80] = "";
    int colour;
    bool clearsLeftovers = false;
    // In pixels, kept only when clearing leftovers: the text's, measured when it
    // is built (once a second), and the one last drawn.
    int textWidth = 0;
    int drawnWidth = 0;
};
