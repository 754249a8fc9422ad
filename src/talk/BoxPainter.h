#pragma once
// The pieces both talk boxes are drawn from (TalkBox for texts, ChoiceBox for
// questions), so that a question looks like the text before it: the panel in
// its frame, lines of the library's 8x8 font, and the two small triangles. Each
// draws into a picture it borrows for the call and allocates nothing.
// [main thread only]
#include <allegro.h>

#include <string>
#include <vector>

class BoxPainter {
  public:
    // A solid panel with a 1 px border over the rectangle from (left, top) to
    // (right, bottom), both corners included.
    static void frame(BITMAP* dest, int left, int top, int right, int bottom, int panel,
                      int border);
    // `lines` from (x, y) down, `step` pixels apart, the panel showing through.
    static void text(BITMAP* dest, const std::vector<std::string>& lines, int x, int y, int step,
                     int ink);
    // "More follows": 5 wide and 3 high, pointing down from (x, y), its top-left.
    static void moreMarker(BITMAP* dest, int x, int y, int ink);
    // "This answer": 3 wide and 5 high, pointing right from (x, y), its top-left.
    static void choiceMarker(BITMAP* dest, int x, int y, int ink);

    static constexpr int MORE_W = 5;
    static constexpr int MORE_H = 3;
    static constexpr int CHOICE_W = 3;
    static constexpr int CHOICE_H = 5;
};
