#pragma once
// One person at the keyboard: owns the hero, holds the key bindings and turns a
// bound key into a MSG_MOVE for the hero on the player's map.
// [main thread only]
#include <cstdint>

#include "msg/Message.h"

class Being;
class GraphicEngine;
namespace Map {
class Map;
}

// Scan codes: W, S, A, D (up, down, left, right), then four codes nothing reads.
extern const std::int32_t defaultKeys[8];

class Player {
  public:
    Player();  // no hero, map or renderer
    // Creates the hero and places it on `map` at (2, 2). Both pointers are borrowed.
    Player(Map::Map* map, GraphicEngine* graphicEngine);
    virtual ~Player();  // logs "hero @ (x,y)" and deletes the hero
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The direction bound to the key's scan code (recorded), or 0.
    int keyDirection(int key);
    // The MSG_MOVE for the last direction, or NULL_MESSAGE when the player refuses.
    Message makeMoveMessage();
    Being* getHero() { return hero; }  // still owned by the player

    void setActive(std::int32_t value) { active = value; }
    std::int32_t getLastDirection() const { return lastDirection; }
    const Message& getMessage() const { return message; }
    Map::Map* getMap() const { return map; }

  private:
    std::int32_t active;
    std::int32_t keys[8];
    std::int32_t lastDirection;
    Message message;
    Being* hero;
    Map::Map* map;
    GraphicEngine* graphicEngine;
};
