#pragma once
// A talk between the hero and what it faces: the box, its colours in the shown
// level's palette, and the character it speaks for, who listens (stands still,
// turned to the hero) until the box closes. The action key opens, pages and
// closes it. Borrows the character from its level; a change of level or a reload
// ends the talk first.
// [main thread only]
#include <allegro.h>

#include "talk/TalkBox.h"

class Being;
class Character;
class Level;

class Conversation {
  public:
    // The box's colours for a level in `palette`; once per level shown.
    void useColours(const RGB* palette) { colours = TalkBox::coloursFor(palette); }

    // The action key: the next page or the end of the talk, or a new one with the
    // character or sign `hero` faces on `level`.
    void act(Level& level, Being& hero);
    void end();
    bool isOpen() const { return box.isOpen(); }
    const TalkBox& talkBox() const { return box; }

    void draw(BITMAP* dest) const { box.draw(dest, colours.panel, colours.border, colours.ink); }

  private:
    TalkBox box;
    TalkBox::Colours colours{};
    Character* listener = nullptr;  // borrowed from the shown level
};
