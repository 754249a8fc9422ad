#pragma once
// What a character or a sign says, shown in a box over the bottom of the
// 320x224 map picture, a page at a time, in the library's 8x8 font. The text is
// cut into pages once, when the box opens (TextPager); drawing then only reads
// those pages and allocates nothing, so the box can be drawn every frame.
// The box draws into a picture it borrows per call and owns no bitmap.
// [main thread only]
#include <allegro.h>

#include <string>
#include <vector>

class TalkBox {
  public:
    static constexpr int COLUMNS = 36;  // characters a line
    static constexpr int LINES = 4;     // lines a page

    static constexpr int GLYPH = 8;     // the library font's cell, both ways
    static constexpr int LINE_GAP = 2;  // pixels between two lines
    static constexpr int BORDER = 1;    // the frame's width
    static constexpr int PADDING = 7;   // between the frame and the text
    static constexpr int MARGIN = 8;    // between the box and the picture's edge
    // The map picture the box sits in: LevelRenderer's back buffer, kept apart
    // here so the box needs nothing from the level module.
    static constexpr int VIEW_W = 320;
    static constexpr int VIEW_H = 224;

    static constexpr int INSET = BORDER + PADDING;
    static constexpr int LINE_STEP = GLYPH + LINE_GAP;
    static constexpr int BOX_W = COLUMNS * GLYPH + 2 * INSET;                         // 304
    static constexpr int BOX_H = LINES * GLYPH + (LINES - 1) * LINE_GAP + 2 * INSET;  // 54
    static constexpr int BOX_X = (VIEW_W - BOX_W) / 2;                                // 8
    static constexpr int BOX_Y = VIEW_H - MARGIN - BOX_H;                             // 162
    static constexpr int TEXT_X = BOX_X + INSET;  // the first line's top-left glyph
    static constexpr int TEXT_Y = BOX_Y + INSET;

    // The "more follows" marker: a small triangle pointing down, in the bottom
    // padding at the right, below where any text can reach.
    static constexpr int MARKER_W = 5;
    static constexpr int MARKER_H = 3;
    static constexpr int MARKER_X = BOX_X + BOX_W - INSET - MARKER_W;
    static constexpr int MARKER_Y = BOX_Y + BOX_H - INSET + (PADDING - MARKER_H) / 2;

    // Palette indices to draw the box in.
    struct Colours {
        int panel;
        int border;
        int ink;
    };

    // The entries of `palette` (256 of them, 6 bits a channel as the library
    // keeps them) nearest to a dark blue-grey panel, a light border and white
    // ink; never index 0, the mask colour. Meant to run once per level.
    static Colours coloursFor(const RGB* palette);

    // Pages `text` and shows its first page; an empty text (nothing visible)
    // leaves the box closed. Opening an open box replaces its text.
    void open(const std::string& text);
    bool isOpen() const { return !pages.empty(); }
    // The action key: the next page, or closed after the last. Returns isOpen().
    bool advance();
    void close();

    int page() const { return current; }  // 0 while closed
    int pageCount() const { return static_cast<int>(pages.size()); }
    const std::vector<std::string>& lines() const;  // the current page's; none while closed

    // Draws the box into `dest` (an 8-bit picture, borrowed for the call): a
    // panel with a 1 px border, the current page's lines, and the marker when
    // more pages follow. Draws nothing while closed. Allocates nothing.
    void draw(BITMAP* dest, int panel, int border, int ink) const;

  private:
    std::vector<std::vector<std::string>> pages;
    int current = 0;
};
