/*
 * Keeps a text as pages of lines and an index to the one showing. open() fills the pages,
 * advance() moves the index and closes the box past the end, and draw() only reads them. While the
 * box is open the index stays below the page count, which lines() and draw() rely on.
 */
#include "talk/TalkBox.h"

#include "gfx/InterfaceColours.h"
#include "gfx/PaletteMapper.h"
#include "talk/BoxPainter.h"
#include "talk/TextPager.h"

namespace {

// lines() returns a reference, so a closed box needs an empty list that outlives the call.
const std::vector<std::string> NO_LINES;

static_assert(TalkBox::BOX_X >= 0 && TalkBox::BOX_X + TalkBox::BOX_W <= TalkBox::VIEW_W,
              "the box fits the picture's width");
static_assert(TalkBox::BOX_Y >= 0, "the box fits the picture's height");
static_assert(TalkBox::MARKER_W == BoxPainter::MORE_W && TalkBox::MARKER_H == BoxPainter::MORE_H,
              "the marker's room is the painter's triangle");
static_assert(TalkBox::MARKER_Y >=
                  TalkBox::TEXT_Y + TalkBox::LINES * TalkBox::LINE_STEP - TalkBox::LINE_GAP,
              "the marker sits below the last line");

}  // namespace

TalkBox::Colours TalkBox::coloursFor(const RGB* palette) {
    const PaletteMapper mapper(palette);
    using namespace InterfaceColours;
    return Colours{mapper.nearest(TALK_PANEL.r, TALK_PANEL.g, TALK_PANEL.b),
                   mapper.nearest(TALK_BORDER.r, TALK_BORDER.g, TALK_BORDER.b),
                   mapper.nearest(WHITE.r, WHITE.g, WHITE.b)};
}

void TalkBox::open(const std::string& text) {
    pages = TextPager::paginate(text, COLUMNS, LINES);
    current = 0;
}

bool TalkBox::advance() {
    if (!isOpen()) return false;
    // With 2 pages, the first call moves to index 1 and the second reaches 2 and closes.
    if (++current >= pageCount()) close();
    return isOpen();
}

void TalkBox::close() {
    pages.clear();
    current = 0;
}

const std::vector<std::string>& TalkBox::lines() const {
    return isOpen() ? pages[current] : NO_LINES;
}

void TalkBox::draw(BITMAP* dest, int panel, int border, int ink) const {
    if (!dest || !isOpen()) return;
    // The far corner is drawn too, hence the -1: columns 8 to 311, rows 162 to 215.
    BoxPainter::frame(dest, BOX_X, BOX_Y, BOX_X + BOX_W - 1, BOX_Y + BOX_H - 1, panel, border);
    BoxPainter::text(dest, pages[current], TEXT_X, TEXT_Y, LINE_STEP, ink);
    if (current + 1 < pageCount()) BoxPainter::moreMarker(dest, MARKER_X, MARKER_Y, ink);
}
