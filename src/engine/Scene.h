#pragma once
// The world the frame loop drives: the built-in field (FieldScene) or a map world
// (session/LevelSession). The engine reads the keyboard, keeps the message queue,
// the timers and the fps text; a scene is what those reach. Each frame the engine
// offers it the key it read, hands it the one message it took from the queue,
// then updates, draws and shows it.
// [main thread only]
#include <cstdint>

#include "msg/Message.h"

class Scene {
  public:
    // What a scene did with a key.
    enum class KeyUse {
        Unclaimed,  // not the scene's: the engine's fixed keys get it (Esc, the arrows, the rest)
        Used,       // done with; nothing to queue
        Queued,     // `message` is a move for the engine to queue
    };

    virtual ~Scene() = default;

    // A key as readkey gives it. `message` is the engine's current message: the
    // scene writes the move it wants queued there.
    virtual KeyUse takeKey(int key, Message& message) = 0;
    // A MSG_MOVE the engine took from its queue (one the scene or a caller posted).
    virtual void deliverMove(const Message& move) = 0;
    // Once a frame before drawing, with the millisecond clock.
    virtual void update(std::uint32_t nowMs) = 0;
    virtual void draw() = 0;  // into the scene's own pictures
    virtual void show() = 0;  // those pictures onto the screen
    // Whether show() paints the screen under the fps text every frame; where it
    // does not, the engine clears what a shorter fps text leaves of a longer one.
    virtual bool paintsUnderFpsText() const { return true; }
};
