#pragma once
// Fades the screen's palette to black and back, the way an 8-bit game hides a
// change of scene: every entry moves evenly from one palette to the other in
// small steps over a fixed time. Blocks for that time.
// [main thread only; needs the library's timer for rest()]
#include <allegro.h>

class PaletteFade {
  public:
    static constexpr int STEPS = 16;

    static void toBlack(const RGB* from, int milliseconds);
    static void fromBlack(const RGB* to, int milliseconds);
    // The palette `step` of `steps` of the way from `from` to `to`.
    static void between(const RGB* from, const RGB* to, int step, int steps, RGB* out);

  private:
    static void run(const RGB* from, const RGB* to, int milliseconds);
};
