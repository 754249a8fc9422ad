#pragma once
// A talk between the hero and what it faces, and what the map's script says and
// asks: the text box, the question box, their colours in the shown level's
// palette, and the character who listens (stands still, turned to the hero).
// The action key opens, pages and closes a text and chooses an answer; act()
// reports what it did, so that the session can hand it to the script.
// A character or sign with an on_talk function opens no box: act() names the
// function and the object, and a character listens until the session says the
// call ended (endListening). One without shows its text, and a character listens
// until the text closes.
// Borrows the character from its level; a change of level or a reload ends the
// talk first.
// [main thread only]
#include <allegro.h>

#include <string>
#include <vector>

#include "talk/ChoiceBox.h"
#include "talk/TalkBox.h"
#include "talk/TalkEvent.h"

class Being;
class Character;
class Level;

class Conversation {
  public:
    // The boxes' colours for a level in `palette`; once per level shown.
    void useColours(const RGB* palette) { colours = TalkBox::coloursFor(palette); }

    // Shows `text`, paged, in place of any text or question showing; a character
    // listening goes on listening. The action key pages it and, after its last
    // page, closes it: act() then reports Closed. Returns false for a text with
    // nothing visible: it shows nothing, and no Closed will ever come for it.
    bool say(const std::string& text);
    // Shows `question` and `answers` (ChoiceBox) in place of any text or question
    // showing; the action key chooses and act() reports Chosen. Returns false,
    // showing nothing, for fewer than 2 or more than 6 answers.
    bool ask(const std::string& question, const std::vector<std::string>& answers);
    // Up or down (DIR_UP, DIR_DOWN) while a question's answers show: moves the
    // marker, stopping at the ends. True when the key was used: then it is not a
    // step.
    bool moveMarker(int direction);

    // The action key: the next page, the end of a text, an answer chosen, or a new
    // talk with the character or sign `hero` faces on `level`. No new talk starts
    // while a character listens for a script.
    TalkEvent act(Level& level, Being& hero);
    // The script call that spoke for a character ended: it stops listening. The
    // box is left as it is.
    void endListening();
    // Closes any box and ends listening.
    void end();

    bool isOpen() const { return box.isOpen() || choice.isOpen(); }
    bool isAsking() const { return choice.isOpen(); }
    // A character listens until endListening: its talk called the script.
    bool listensForScript() const { return heldForScript && listener; }
    const TalkBox& talkBox() const { return box; }
    const ChoiceBox& choiceBox() const { return choice; }

    void draw(BITMAP* dest) const;

  private:
    TalkEvent startTalk(Level& level, Being& hero);
    void listen(Character& character, const Being& hero, bool forScript);

    TalkBox box;
    ChoiceBox choice;
    TalkBox::Colours colours{};
    Character* listener = nullptr;  // borrowed from the shown level
    bool heldForScript = false;     // the listener is released by endListening, not the box
};
