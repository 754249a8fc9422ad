#pragma once
// A bounded first-in-first-out ring of 64 messages, held inside its owner.
// It never allocates and never grows: a push into a full queue is refused and the
// message is lost, which keeps the cost of a frame fixed whatever the keyboard does.
// [main thread only]
#include <cstdint>

#include "msg/Message.h"

namespace MessageQueue {

class MessageQueue {
  public:
    static constexpr std::int32_t CAPACITY = 64;

    MessageQueue();
    virtual ~MessageQueue();

    int push(Message m);       // 0 stored at the back, -1 full (sets the overflow flag)
    Message pop();             // the front message, or NULL_MESSAGE when empty
    int pushFront(Message m);  // 0 stored at the front, -1 full
    bool isEmpty() const;

    std::int32_t getHead() const { return head; }
    std::int32_t getTail() const { return tail; }
    std::int32_t getCount() const { return count; }
    std::int32_t getCapacity() const { return capacity; }
    bool hasOverflowed() const { return overflow != 0; }

  private:
    bool refuseWhenFull();

    Message messages[CAPACITY];
    std::int32_t head;  // slot of the front message
    std::int32_t tail;  // slot of the back message (inclusive)
    std::int32_t capacity;
    std::int32_t count;
    std::uint8_t overflow;  // a push was refused since the last successful pop
};

}  // namespace MessageQueue
