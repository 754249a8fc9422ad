#pragma once
// The characters' steps on their way to the map: a first-in-first-out ring of
// messages whose capacity is the number of characters, allocated once when the
// level is built. Each character has at most one step waiting (its flag), so a
// push never meets a full ring and no step is ever lost, however many ask in
// one frame. It is apart from the keyboard's queue, so the hero's keys never
// wait behind the characters.
// [main thread only]
#include <cstddef>
#include <vector>

#include "msg/Message.h"

class CharacterQueue {
  public:
    explicit CharacterQueue(std::size_t capacity);  // the only allocation

    // false, and nothing stored, when the ring is full.
    bool push(const Message& message);
    // false when empty; else the front message, removed.
    bool pop(Message& message);

    std::size_t size() const { return count; }
    std::size_t capacity() const { return ring.size(); }
    bool isEmpty() const { return count == 0; }

  private:
    std::vector<Message> ring;
    std::size_t head = 0;  // slot of the front message
    std::size_t count = 0;
};
