/*
 * Checks a ring of 64 message slots, first with hand-made cases at its edges, then against a
 * std::deque under random operations. Most messages carry a running number in param, so the pops
 * reveal the order. Head is the slot popped next and tail the slot filled at the back, so a single
 * message has both equal; an empty queue rests both at 0, and only the count tells these two
 * apart. A push into a full queue returns -1 and sets the overflow flag, which a pop clears.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "msg/MessageQueue.h"

namespace {

using Queue = MessageQueue::MessageQueue;

Message numbered(int n) { return Message{MSG_XCHAR, n, nullptr, nullptr}; }

// Context and subject are compared as addresses, so a message must come back with the very same
// pointers.
void expectSame(const Message& a, const Message& b) {
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.param, b.param);
    EXPECT_EQ(a.context, b.context);
    EXPECT_EQ(a.subject, b.subject);
}

// Pushes the numbers first to first + n - 1 and stops at the first refusal; fill(q, 10) pushes 0
// to 9.
void fill(Queue& q, int n, int first = 0) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(q.push(numbered(first + i)), 0) << "push " << i;
}

TEST(MessageQueue, FreshQueueIsEmptyAndPopsNullMessage) {
    Queue q;
    EXPECT_TRUE(q.isEmpty());
    EXPECT_FALSE(q.hasOverflowed());
    EXPECT_EQ(q.getCapacity(), 64);
    expectSame(q.pop(), NULL_MESSAGE);
    // Popping an empty queue must not move head or tail, nor take the count below zero.
    EXPECT_EQ(q.getHead(), 0);
    EXPECT_EQ(q.getTail(), 0);
    EXPECT_EQ(q.getCount(), 0);
}

TEST(MessageQueue, SixtyFifthPushIsRefusedAndOrderIsKept) {
    Queue q;
    fill(q, 64);
    EXPECT_EQ(q.getTail(), 63);
    EXPECT_EQ(q.push(numbered(1000)), -1);
    EXPECT_EQ(q.pushFront(numbered(1001)), -1);
    EXPECT_TRUE(q.hasOverflowed());
    EXPECT_EQ(q.getCount(), 64);
    // Getting 0 to 63 back shows that neither refused message overwrote a slot.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(q.pop().param, i);
    expectSame(q.pop(), NULL_MESSAGE);
    EXPECT_TRUE(q.isEmpty());
}

TEST(MessageQueue, PopAfterRefusalClearsOverflowAndFreesOneSlot) {
    Queue q;
    fill(q, 64);
    ASSERT_EQ(q.push(numbered(1000)), -1);
    ASSERT_TRUE(q.hasOverflowed());
    q.pop();
    EXPECT_FALSE(q.hasOverflowed());
    EXPECT_EQ(q.push(numbered(64)), 0);
    // One pop frees one slot: 64 takes it, and 65 is refused again.
    EXPECT_EQ(q.push(numbered(65)), -1);
}

TEST(MessageQueue, TailWrapsFrom63To0AndNewMessageComesOutLast) {
    Queue q;
    fill(q, 64);
    EXPECT_EQ(q.pop().param, 0);
    EXPECT_EQ(q.getHead(), 1);
    ASSERT_EQ(q.push(numbered(64)), 0);
    // Tail stood at 63 and moves on to slot 0, which the pop of message 0 had freed.
    EXPECT_EQ(q.getTail(), 0);
    EXPECT_EQ(q.getCount(), 64);
    for (int i = 1; i <= 64; ++i) EXPECT_EQ(q.pop().param, i);
    EXPECT_TRUE(q.isEmpty());
}

TEST(MessageQueue, HeadWrapsFrom63To0WhenPopping) {
    Queue q;
    fill(q, 64);
    for (int i = 0; i < 63; ++i) q.pop();
    EXPECT_EQ(q.getHead(), 63);
    ASSERT_EQ(q.push(numbered(64)), 0);
    EXPECT_EQ(q.pop().param, 63);
    // Message 64 still waits in slot 0, so this 0 comes from wrapping and not from the reset of an
    // emptied queue.
    EXPECT_EQ(q.getHead(), 0);
    EXPECT_EQ(q.pop().param, 64);
}

TEST(MessageQueue, PushFrontIsPoppedFirst) {
    Queue q;
    ASSERT_EQ(q.push(numbered('A')), 0);
    ASSERT_EQ(q.pushFront(numbered('B')), 0);
    EXPECT_EQ(q.pop().param, 'B');
    EXPECT_EQ(q.pop().param, 'A');
}

TEST(MessageQueue, PushFrontIntoEmptyUsesSlot0ThenWrapsHeadTo63) {
    Queue q;
    ASSERT_EQ(q.pushFront(numbered(1)), 0);
    EXPECT_EQ(q.getHead(), 0);
    EXPECT_EQ(q.getTail(), 0);
    // With a message already in slot 0, the front moves back one slot, from 0 to 63, while tail
    // stays.
    ASSERT_EQ(q.pushFront(numbered(2)), 0);
    EXPECT_EQ(q.getHead(), 63);
    EXPECT_EQ(q.getTail(), 0);
    EXPECT_EQ(q.getCount(), 2);
    EXPECT_EQ(q.pop().param, 2);
    EXPECT_EQ(q.pop().param, 1);
}

TEST(MessageQueue, PushFrontFillsToCapacityInReverseOrder) {
    Queue q;
    for (int i = 0; i < 64; ++i) ASSERT_EQ(q.pushFront(numbered(i)), 0);
    EXPECT_EQ(q.pushFront(numbered(64)), -1);
    // Message 0 sits in slot 0 and each later one a slot lower, message i in slot 64 - i, so
    // message 63 ends in slot 1.
    EXPECT_EQ(q.getHead(), 1);
    EXPECT_EQ(q.getTail(), 0);
    for (int i = 63; i >= 0; --i) EXPECT_EQ(q.pop().param, i);
}

TEST(MessageQueue, EmptiedQueueReturnsToSlot0) {
    Queue q;
    fill(q, 10);
    for (int i = 0; i < 5; ++i) q.pop();
    ASSERT_EQ(q.getHead(), 5);
    for (int i = 0; i < 5; ++i) q.pop();
    // Without the reset, head would stand at 10 after the tenth pop.
    EXPECT_EQ(q.getHead(), 0);
    EXPECT_EQ(q.getTail(), 0);
    ASSERT_EQ(q.push(numbered(7)), 0);
    EXPECT_EQ(q.getHead(), 0);
    EXPECT_EQ(q.getTail(), 0);
}

TEST(MessageQueue, AllFourWordsRoundTrip) {
    int map = 0;
    int being = 0;
    // Extreme values: the smallest 32-bit int, written as a difference because 2147483648 does not
    // fit an int, and a type with all bits set. The pointers trade places between the first two
    // messages, so mixing them up would show.
    const Message sent[] = {
        {MSG_MOVE, -2147483647 - 1, &map, &being},
        {0xFFFFFFFFu, -1, &being, &map},
        {MSG_XCHAR, 0x4B00 | 'k', nullptr, &being},
    };
    Queue q;
    for (const Message& m : sent) ASSERT_EQ(q.push(m), 0);
    for (const Message& m : sent) expectSame(q.pop(), m);
}

// Drives the queue and a std::deque with the same random operations and checks
// every result, the count and the ring invariants after each step.
TEST(MessageQueue, MatchesDequeModelOverRandomOperations) {
    // The fixed seed makes a failure recur at the same step with the same standard library.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pick(0, 9);
    Queue q;
    std::deque<int> model;
    int next = 0;
    for (int step = 0; step < 20000; ++step) {
        const int op = pick(random);
        // Bias towards pushes for a while and towards pops for a while, so the
        // queue spends time both full and empty.
        const bool pushPhase = (step / 500) % 2 == 0;
        // Six in ten operations push in one phase and three in ten in the other. Over 500 steps
        // that is a drift of about +100 or -200, enough to fill or drain 64 slots.
        if (op < (pushPhase ? 6 : 3)) {
            const bool front = op % 2 == 1;
            const int result = front ? q.pushFront(numbered(next)) : q.push(numbered(next));
            if (model.size() < 64) {
                ASSERT_EQ(result, 0) << "step " << step;
                front ? model.push_front(next) : model.push_back(next);
            } else {
                ASSERT_EQ(result, -1) << "step " << step;
                ASSERT_TRUE(q.hasOverflowed());
            }
            // The number advances after a refusal too, so a refused message that turned up later
            // would not match the model.
            ++next;
        } else {
            const Message m = q.pop();
            if (model.empty()) {
                ASSERT_EQ(m.type, 0u) << "step " << step;
            } else {
                ASSERT_EQ(m.param, model.front()) << "step " << step;
                ASSERT_FALSE(q.hasOverflowed());
                model.pop_front();
            }
        }
        ASSERT_EQ(q.getCount(), static_cast<int>(model.size()));
        ASSERT_EQ(q.isEmpty(), model.empty());
        if (model.empty()) {
            ASSERT_EQ(q.getHead(), 0);
            ASSERT_EQ(q.getTail(), 0);
        } else {
            // With head 63 and tail 0 this gives (0 - 63 + 64) % 64 + 1 = 2. An empty queue needs
            // its own branch, since the formula would give 1 for it.
            ASSERT_EQ((q.getTail() - q.getHead() + 64) % 64 + 1, q.getCount());
        }
    }
}

}  // namespace
