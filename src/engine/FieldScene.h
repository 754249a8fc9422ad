#pragma once
// The built-in field as a scene: the engine's own tables (the map, the players,
// the renderers) that the world set-up built. A key goes to the players first;
// a move walks its being on its map; the renderers draw and show in table order.
// Borrows the engine, which owns the tables and this scene.
// [main thread only]
#include "engine/Scene.h"

class GameEngine;

class FieldScene : public Scene {
  public:
    explicit FieldScene(GameEngine& tables) : engine(tables) {}

    // A player that owns the key builds the move; one that owns it but refuses
    // to move (not active) leaves it unclaimed, and so does a key no player owns.
    KeyUse takeKey(int key, Message& message) override;
    // The being walks on the map the message names; one without either is dropped.
    void deliverMove(const Message& move) override;
    void update(std::uint32_t) override {}  // a being's walk advances as it is drawn
    void draw() override;
    void show() override;

  private:
    GameEngine& engine;
};
