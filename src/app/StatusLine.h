#pragma once
// Start-up text lines drawn straight onto the screen, one below the other.
#include <allegro.h>

// Number of the text line on which the next status line is drawn (y = 10 * statusLine).
extern int statusLine;

// The palette kept on the screen while the system runs; filled from "colorpal.pcx".
extern PALETTE startupPalette;

// Draws text at (0, 10 * statusLine) on `screen` in `font` and advances statusLine.
// A text wider than the screen is cut and ends in "..."; with no screen nothing is
// drawn but the line is still counted.
void printStatusLine(const char* text, int colour);
