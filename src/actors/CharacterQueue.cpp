/*
 * A ring over one fixed vector: push writes behind the last waiting message, pop empties the front
 * slot.
 */
#include "actors/CharacterQueue.h"

CharacterQueue::CharacterQueue(std::size_t capacity) : ring(capacity, NULL_MESSAGE) {}

bool CharacterQueue::push(const Message& message) {
    if (count == ring.size()) return false;
    // With 4 slots, head 3 and count 2, slot 5 wraps to 1.
    std::size_t slot = head + count;
    if (slot >= ring.size()) slot -= ring.size();
    ring[slot] = message;
    ++count;
    return true;
}

bool CharacterQueue::pop(Message& message) {
    if (count == 0) return false;
    message = ring[head];
    ring[head] = NULL_MESSAGE;
    if (++head == ring.size()) head = 0;
    --count;
    return true;
}
