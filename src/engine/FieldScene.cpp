/*
 * Routes keys, moves and frames between the engine's tables and the world, skipping null table
 * entries.
 */
#include "engine/FieldScene.h"

#include "engine/GameEngine.h"
#include "gfx/GraphicEngine.h"
#include "player/Player.h"
#include "world/Being.h"
#include "world/Map.h"

Scene::KeyUse FieldScene::takeKey(int key, Message& message) {
    for (std::int32_t i = 0; i < engine.getPlayerCount(); ++i) {
        Player* player = engine.getPlayer(i);
        // The first player in table order that owns the key settles it: a refused move, type 0,
        // ends the search without asking later players.
        if (!player || player->keyDirection(key) == 0) continue;
        message = player->makeMoveMessage();
        return message.type == 0 ? KeyUse::Unclaimed : KeyUse::Queued;
    }
    return KeyUse::Unclaimed;
}

void FieldScene::deliverMove(const Message& move) {
    // The message carries untyped pointers, so whoever posts a move must put a Being in subject
    // and a Map::Map in context.
    auto* being = static_cast<Being*>(move.subject);
    auto* map = static_cast<Map::Map*>(move.context);
    if (!being || !map) return;
    being->walk(map, move.param);
}

void FieldScene::draw() {
    for (std::int32_t i = 0; i < engine.getGraphicEngineCount(); ++i) {
        if (GraphicEngine* renderer = engine.getGraphicEngine(i)) renderer->render();
    }
}

void FieldScene::show() {
    for (std::int32_t i = 0; i < engine.getGraphicEngineCount(); ++i) {
        if (GraphicEngine* renderer = engine.getGraphicEngine(i)) renderer->showOnScreen();
    }
}
