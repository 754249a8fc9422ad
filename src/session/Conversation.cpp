/*
 * Runs the hero's talks through two boxes, of which say() and ask() close one before opening the
 * other. Each press of the action key goes through act(), which tries the open question first,
 * then the open text, then a new talk by way of startTalk(). The listener pointer outlasts a box
 * when a script holds it, so it also decides whether a new talk may start.
 */
#include "session/Conversation.h"

#include "actors/Character.h"
#include "level/Level.h"
#include "world/Direction.h"

bool Conversation::say(const std::string& text) {
    choice.close();
    box.open(text);
    return box.isOpen();
}

bool Conversation::ask(const std::string& question, const std::vector<std::string>& answers) {
    box.close();
    return choice.open(question, answers);
}

bool Conversation::moveMarker(int direction) {
    if (direction == DIR_UP) return choice.move(-1);
    if (direction == DIR_DOWN) return choice.move(+1);
    return false;
}

TalkEvent Conversation::act(Level& level, Being& hero) {
    if (choice.isOpen()) {
        const int chosen = choice.act();
        if (chosen == 0) return TalkEvent{};
        return TalkEvent{TalkEvent::Kind::Chosen, chosen, {}, {}};
    }
    if (box.isOpen()) {
        if (box.advance()) return TalkEvent{};
        // A script may show several texts in one call, so closing one of them must not let its
        // character go.
        if (!heldForScript) endListening();
        return TalkEvent{TalkEvent::Kind::Closed, 0, {}, {}};
    }
    // Between two boxes of a script's call nothing is open, yet the character still listens; a
    // press here must not start the call again.
    if (listener) return TalkEvent{};
    return startTalk(level, hero);
}

TalkEvent Conversation::startTalk(Level& level, Being& hero) {
    const Point faced = hero.getPosition() + directionVector(hero.getFacing());
    if (Character* character = level.characterAt(faced)) {
        const CharacterSetup& setup = character->setup();
        if (!setup.onTalk.empty()) {
            listen(*character, hero, true);
            return TalkEvent{TalkEvent::Kind::Script, 0, setup.onTalk, setup.name};
        }
        // Only a box that opened makes a listener: a text with nothing visible in it
        // (spaces, control characters) opens none, and nothing would ever close it.
        box.open(character->text());
        if (box.isOpen()) {
            listen(*character, hero, false);
            return TalkEvent{};
        }
    }
    // Also reached when a character on the cell had nothing visible to say.
    if (const Sign* sign = level.signs().at(faced.x, faced.y)) {
        if (!sign->onTalk.empty())
            return TalkEvent{TalkEvent::Kind::Script, 0, sign->onTalk, sign->name};
        box.open(sign->text);
    }
    return TalkEvent{};
}

// Overwrites the listener without releasing an earlier one, which holds because act() starts a
// talk only when there is none.
void Conversation::listen(Character& character, const Being& hero, bool forScript) {
    character.setFacing(oppositeDirection(hero.getFacing()));
    character.setListening(true);
    listener = &character;
    heldForScript = forScript;
}

void Conversation::endListening() {
    if (listener) listener->setListening(false);
    listener = nullptr;
    heldForScript = false;
}

// Must run before the listener's level is destroyed, since endListening() writes to the borrowed
// character.
void Conversation::end() {
    box.close();
    choice.close();
    endListening();
}

void Conversation::draw(BITMAP* dest) const {
    box.draw(dest, colours.panel, colours.border, colours.ink);
    choice.draw(dest, colours.panel, colours.border, colours.ink);
}
