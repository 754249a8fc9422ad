// The road of a key press: players first, then the fixed keys; and the delivery
// of one queued message per frame.
#include <allegro.h>

#include "engine/GameEngine.h"
#include "level/LevelSession.h"
#include "log/Logs.h"
#include "player/Player.h"
#include "world/Being.h"
#include "world/Direction.h"
#include "world/Map.h"

int GameEngine::postMessage(Message& m) { return queue.push(m) == 0 ? 0 : -2; }

int GameEngine::pollKeyboard() {
    if (!keypressed()) return 0;
    return handleKey(readkey());  // further keys wait in the library's buffer
}

int GameEngine::handleKey(int key) {
    if (level) {
        handleLevelKey(key);
    } else if (!offerToPlayers(key)) {
        handleFixedKey(key);
    }
    return 0;
}

namespace {

// The walking keys of a map world: the arrows and W, A, S, D.
std::int32_t levelKeyDirection(int scancode) {
    switch (scancode) {
        case KEY_UP:
        case KEY_W:
            return DIR_UP;
        case KEY_DOWN:
        case KEY_S:
            return DIR_DOWN;
        case KEY_LEFT:
        case KEY_A:
            return DIR_LEFT;
        case KEY_RIGHT:
        case KEY_D:
            return DIR_RIGHT;
        default:
            return 0;
    }
}

bool isActionKey(int scancode) {
    return scancode == KEY_SPACE || scancode == KEY_ENTER || scancode == KEY_ENTER_PAD;
}

}  // namespace

// In a map world the hero is the session's. Space and Enter act (talk, turn a
// page); while the talk box shows, walking keys are dropped, not kept for later.
// Esc and the other keys do what they do in the built-in world.
void GameEngine::handleLevelKey(int key) {
    const int scancode = key >> 8;
    if (isActionKey(scancode)) {
        level->act();
        return;
    }
    const std::int32_t direction = levelKeyDirection(scancode);
    if (direction != 0 && level->isTalking()) return;
    if (direction == 0) {
        handleFixedKey(key);
        return;
    }
    currentMessage = Message{MSG_MOVE, direction, level->currentMap(), &level->hero()};
    postMessage(currentMessage);
}

// True when a player took the key and queued a move. A player that owns the key
// but refuses to move (not active) ends the search: the key goes to the fixed table.
bool GameEngine::offerToPlayers(int key) {
    for (std::int32_t i = 0; i < playerCount; ++i) {
        Player* player = players[i];
        if (!player || player->keyDirection(key) == 0) continue;
        currentMessage = player->makeMoveMessage();
        if (currentMessage.type == 0) return false;
        postMessage(currentMessage);
        return true;
    }
    return false;
}

void GameEngine::handleFixedKey(int key) {
    switch (key >> 8) {
        case KEY_ESC:
            running = false;
            if (screen)
                textout_ex(screen, font, "Escape Key pressed!", 0, 0, makecol(255, 0, 0), 0);
            return;
        case KEY_LEFT:
            queueArrowMove(key, DIR_LEFT);
            return;
        case KEY_RIGHT:
            queueArrowMove(key, DIR_RIGHT);
            return;
        case KEY_UP:
            queueArrowMove(key, DIR_UP);
            return;
        case KEY_DOWN:
            queueArrowMove(key, DIR_DOWN);
            return;
        default:
            queueCharacter(key);
            return;
    }
}

// The arrows always drive the first player's hero on the first map, whatever
// that player's bindings. With no player or no map there is nobody to move and
// the key travels like any other unclaimed key.
void GameEngine::queueArrowMove(int key, std::int32_t direction) {
    Player* first = playerCount > 0 ? players[0] : nullptr;
    Map::Map* map = mapCount > 0 ? maps[0] : nullptr;
    if (!first || !map) {
        queueCharacter(key);
        return;
    }
    currentMessage.param = direction;
    currentMessage.type = MSG_MOVE;
    currentMessage.subject = first->getHero();
    currentMessage.context = map;
    postMessage(currentMessage);
}

void GameEngine::queueCharacter(int key) {
    currentMessage.type = MSG_XCHAR;
    currentMessage.param = key;
    if (postMessage(currentMessage) == 0) {
        gameLog << "XCHAR message queued\n";
    } else {
        gameLog << "XCHAR message refused: queue full\n";
    }
}

int GameEngine::dispatchMessage() {
    if (queue.isEmpty()) return 0;
    currentMessage = queue.pop();
    switch (messageClass(currentMessage.type)) {
        case messageClass(MSG_XCHAR):
            gameLog << "XCHAR message caught\n";
            break;
        case messageClass(MSG_MOVE):
            deliverMove(currentMessage);
            break;
        default:
            break;  // unknown classes are dropped
    }
    return 0;
}

// A move needs both a being and a map; one without them is dropped.
void GameEngine::deliverMove(const Message& m) {
    auto* being = static_cast<Being*>(m.subject);
    auto* map = static_cast<Map::Map*>(m.context);
    if (!being || !map) return;
    if (level) {
        // A move queued before the map was read again or left names a map that is gone.
        if (map == level->currentMap() && being == &level->hero()) level->walkHero(m.param);
        return;
    }
    being->walk(map, m.param);
}
