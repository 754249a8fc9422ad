/*
 * Turns key presses into hero moves in two steps that share lastDirection: keyDirection matches a
 * key against the bindings and records its direction, then makeMoveMessage builds the move from
 * whatever was recorded last. The hero made by the second constructor becomes the message's
 * subject, and the map its context.
 */
#include "player/Player.h"

#include <allegro.h>

#include "log/Logs.h"
#include "world/Being.h"
#include "world/Direction.h"
#include "world/Map.h"

const std::int32_t defaultKeys[8] = {KEY_W,     KEY_S,   KEY_A,     KEY_D,
                                     KEY_SPACE, KEY_DEL, KEY_ENTER, 100};

namespace {

constexpr int KEY_UP_SLOT = 0;
constexpr int KEY_DOWN_SLOT = 1;
constexpr int KEY_LEFT_SLOT = 2;
constexpr int KEY_RIGHT_SLOT = 3;

}  // namespace

Player::Player()
    : active(1),
      keys(),
      lastDirection(0),
      message(NULL_MESSAGE),
      hero(nullptr),
      map(nullptr),
      graphicEngine(nullptr) {
    for (int i = 0; i < 8; ++i) keys[i] = defaultKeys[i];
}

Player::Player(Map::Map* map, GraphicEngine* graphicEngine) : Player() {
    hero = new Being();
    hero->setPosition(2, 2);
    this->map = map;
    this->graphicEngine = graphicEngine;
    if (map) {
        Point p = hero->getPosition();
        map->placeThing(hero, p.x, p.y);
    }
}

Player::~Player() {
    if (!hero) return;
    Point p = hero->getPosition();
    errorLog << "hero @ (" << p.x << "," << p.y << ")" << std::endl;
    delete hero;
}

int Player::keyDirection(int key) {
    // Allegro packs a key's scan code above the low byte, which holds the ASCII code: (23 << 8) +
    // 119 is 6007, and 6007 >> 8 gives 23 back.
    const std::int32_t scancode = key >> 8;
    // Order matters when one code is bound twice: left, right, up, down.
    const struct {
        int slot;
        std::int32_t direction;
    } order[] = {{KEY_LEFT_SLOT, DIR_LEFT},
                 {KEY_RIGHT_SLOT, DIR_RIGHT},
                 {KEY_UP_SLOT, DIR_UP},
                 {KEY_DOWN_SLOT, DIR_DOWN}};
    for (const auto& binding : order) {
        if (scancode == keys[binding.slot]) {
            lastDirection = binding.direction;
            return lastDirection;
        }
    }
    // lastDirection keeps its earlier value here, so the 0 is the only sign that the key is
    // unbound.
    return 0;
}

Message Player::makeMoveMessage() {
    if (active != 1 || lastDirection > 255) return NULL_MESSAGE;
    if (lastDirection == DIR_UP || lastDirection == DIR_DOWN || lastDirection == DIR_RIGHT ||
        lastDirection == DIR_LEFT) {
        message.param = lastDirection;
    }
    message.type = MSG_MOVE;
    message.subject = getHero();
    message.context = map;
    return message;
}
