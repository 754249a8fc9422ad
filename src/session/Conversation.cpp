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
        if (!character->text().empty()) {
            character->setFacing(oppositeDirection(hero.getFacing()));
            character->setListening(true);
            listener = character;
            box.open(character->text());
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
