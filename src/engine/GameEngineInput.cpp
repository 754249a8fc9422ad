// The road of a key press: the scene first, then the fixed keys; and the delivery
// of one queued message per frame.
#include <allegro.h>

#include "engine/GameEngine.h"
#include "engine/Scene.h"
#include "log/Logs.h"
#include "player/Player.h"
#include "world/Direction.h"
#include "world/Map.h"

int GameEngine::postMessage(Message& m) { return queue.push(m) == 0 ? 0 : -2; }

int GameEngine::pollKeyboard() {
    if (!keypressed()) return 0;
    return handleKey(readkey());  // further keys wait in the library's buffer
}

int GameEngine::handleKey(int key) {
    switch (scene->takeKey(key, currentMessage)) {
        case Scene::KeyUse::Queued:
            postMessage(currentMessage);
            break;
        case Scene::KeyUse::Unclaimed:
            handleFixedKey(key);
            break;
        case Scene::KeyUse::Used:
            break;
    }
    return 0;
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
            scene->deliverMove(currentMessage);
            break;
        default:
            break;  // unknown classes are dropped
    }
    return 0;
}
