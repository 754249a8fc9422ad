#include "msg/MessageQueue.h"

namespace MessageQueue {

MessageQueue::MessageQueue() : head(0), tail(0), capacity(CAPACITY), count(0), overflow(0) {}

MessageQueue::~MessageQueue() {}

bool MessageQueue::isEmpty() const { return count == 0; }

// A full queue refuses at either end and remembers it until the next pop.
bool MessageQueue::refuseWhenFull() {
    if (count < capacity) return false;
    overflow = 1;
    return true;
}

int MessageQueue::push(Message m) {
    if (refuseWhenFull()) return -1;
    if (isEmpty()) {
        head = 0;
        tail = 0;
    } else {
        ++tail;
        if (tail == capacity) tail = 0;
    }
    messages[tail] = m;
    ++count;
    return 0;
}

Message MessageQueue::pop() {
    if (isEmpty()) return NULL_MESSAGE;
    overflow = 0;
    Message front = messages[head];
    ++head;
    if (head >= capacity) head = 0;
    --count;
    // An emptied queue restarts at slot 0, so the first message after a lull
    // always lands in the same place whichever end it is pushed at.
    if (isEmpty()) {
        tail = 0;
        head = 0;
    }
    return front;
}

int MessageQueue::pushFront(Message m) {
    if (refuseWhenFull()) return -1;
    if (isEmpty()) {
        head = 0;
        tail = 0;
    } else {
        --head;
        if (head < 0) head = capacity - 1;
    }
    messages[head] = m;
    ++count;
    return 0;
}

}  // namespace MessageQueue
