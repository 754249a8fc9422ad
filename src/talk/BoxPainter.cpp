#include "talk/BoxPainter.h"

void BoxPainter::frame(BITMAP* dest, int left, int top, int right, int bottom, int panel,
                       int border) {
    rectfill(dest, left, top, right, bottom, panel);
    rect(dest, left, top, right, bottom, border);
}

void BoxPainter::text(BITMAP* dest, const std::vector<std::string>& lines, int x, int y, int step,
                      int ink) {
    for (const std::string& line : lines) {
        textout_ex(dest, font, line.c_str(), x, y, ink, -1);  // -1: the panel shows through
        y += step;
    }
}

// Rows narrowing by one pixel a side: 5, 3, 1 wide.
void BoxPainter::moreMarker(BITMAP* dest, int x, int y, int ink) {
    for (int row = 0; row < MORE_H; ++row) hline(dest, x + row, y + row, x + MORE_W - 1 - row, ink);
}

// Columns narrowing by one pixel at each end: 5, 3, 1 high.
void BoxPainter::choiceMarker(BITMAP* dest, int x, int y, int ink) {
    for (int column = 0; column < CHOICE_W; ++column)
        vline(dest, x + column, y + column, y + CHOICE_H - 1 - column, ink);
}
