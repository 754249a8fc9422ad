#include "session/Conversation.h"

#include "actors/Character.h"
#include "level/Level.h"
#include "world/Direction.h"

void Conversation::act(Level& level, Being& hero) {
    if (box.isOpen()) {
        if (!box.advance()) end();
        return;
    }
    const Point faced = hero.getPosition() + directionVector(hero.getFacing());
    if (Character* character = level.characterAt(faced)) {
        // Only a box that opened makes a listener: a text with nothing visible in it
        // (spaces, control characters) opens none, and nothing would ever close it.
        box.open(character->text());
        if (box.isOpen()) {
            character->setFacing(oppositeDirection(hero.getFacing()));
            character->setListening(true);
            listener = character;
            return;
        }
    }
    if (const Sign* sign = level.signs().at(faced.x, faced.y)) box.open(sign->text);
}

void Conversation::end() {
    box.close();
    if (listener) listener->setListening(false);
    listener = nullptr;
}
