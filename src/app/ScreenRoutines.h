#pragma once
// Two small screen routines kept beside the video system; start-up does not call them.

// Title over logo, faded in, a key (or a stop request), a white flash and a fade out.
// 0, or -1 when "pelmora.bmp" or "korvu.bmp" cannot be loaded.
int showSplash();
// "Hello World!" in the middle of the screen, then waits for a key or a stop request. 0.
int showTestText();
