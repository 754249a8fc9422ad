/*
 * Each operation runs on the queue first, is judged by the state the model had before the call,
 * and only then is repeated on the model; checkInvariants() compares the two afterwards. The loop
 * lasts while input remains, and then the queue is drained, so messages still waiting are compared
 * as well. A batch that outlives the input goes on with the provider's fallback values, which the
 * model follows in the same way.
 */
#include "support/QueueModelRun.h"

#include <cstdint>
#include <deque>

#include "msg/MessageQueue.h"
#include "support/Check.h"

namespace tavofuzz {
namespace {

constexpr std::size_t CAPACITY = 64;

bool sameWords(const Message& a, const Message& b) {
    return a.type == b.type && a.param == b.param && a.context == b.context &&
           a.subject == b.subject;
}

// Every message carries a serial number in `param`, so a message that comes out
// in the wrong place can never look like the one expected; the other words come
// from the input, pointer words included (the queue must copy them, never follow).
Message nextMessage(FuzzedDataProvider& input, std::int32_t& serial) {
    Message m;
    m.type = input.ConsumeIntegral<std::uint32_t>();
    m.param = serial++;
    m.context = reinterpret_cast<void*>(input.ConsumeIntegral<std::uintptr_t>());
    m.subject = reinterpret_cast<void*>(input.ConsumeIntegral<std::uintptr_t>());
    return m;
}

class QueueRun {
  public:
    // The initializer's inner `input` is the parameter, the outer one the member. Only a reference
    // is kept, so the provider must outlive the run.
    explicit QueueRun(FuzzedDataProvider& input) : input(input) {}

    void run() {
        checkInvariants();
        while (input.remaining_bytes() > 0) {
            switch (input.ConsumeIntegralInRange(0, 4)) {
                case 0:
                    push();
                    break;
                case 1:
                    pushFront();
                    break;
                case 2:
                    pop();
                    break;
                case 3:
                    pushMany();
                    break;
                default:
                    popMany();
                    break;
            }
            checkInvariants();
        }
        while (!model.empty()) {
            pop();
            checkInvariants();
        }
        // With the model drained, one more pop must give the null message.
        FUZZ_CHECK(sameWords(queue.pop(), NULL_MESSAGE));
    }

  private:
    void push() {
        const Message m = nextMessage(input, serial);
        const int result = queue.push(m);
        // The model still has its size from before the push, so 64 means the queue was full: the
        // push must be refused and the model stays as it is. The serial number is used up anyway,
        // which leaves a harmless gap.
        if (model.size() == CAPACITY) {
            FUZZ_CHECK(result == -1);
            overflow = true;
            return;
        }
        FUZZ_CHECK(result == 0);
        const bool wasEmpty = model.empty();
        model.push_back(m);
        // The first message after a lull always lands in slot 0.
        if (wasEmpty) FUZZ_CHECK(queue.getHead() == 0 && queue.getTail() == 0);
    }

    void pushFront() {
        const Message m = nextMessage(input, serial);
        const int result = queue.pushFront(m);
        if (model.size() == CAPACITY) {
            FUZZ_CHECK(result == -1);
            overflow = true;
            return;
        }
        FUZZ_CHECK(result == 0);
        const bool wasEmpty = model.empty();
        model.push_front(m);
        // A front push into an empty queue must also land in slot 0 and not step back to slot 63.
        if (wasEmpty) FUZZ_CHECK(queue.getHead() == 0 && queue.getTail() == 0);
    }

    void pop() {
        const Message got = queue.pop();
        if (model.empty()) {
            FUZZ_CHECK(sameWords(got, NULL_MESSAGE));
            return;
        }
        FUZZ_CHECK(sameWords(got, model.front()));
        model.pop_front();
        // Popping a message clears the flag. It cannot be set while the model is empty, because it
        // is set only at 64 messages and the next pop clears it.
        overflow = false;
    }

    // Long runs at one end reach the full and the wrapped states quickly.
    void pushMany() {
        // Up to 80 is more than the 64 slots, so one run from empty can fill the queue and still
        // meet 16 refusals.
        const int n = input.ConsumeIntegralInRange(1, 80);
        const bool atFront = input.ConsumeBool();
        for (int i = 0; i < n; ++i) {
            atFront ? pushFront() : push();
            checkInvariants();
        }
    }

    void popMany() {
        const int n = input.ConsumeIntegralInRange(1, 80);
        for (int i = 0; i < n; ++i) {
            pop();
            checkInvariants();
        }
    }

    void checkInvariants() {
        const std::int32_t count = queue.getCount();
        const std::int32_t head = queue.getHead();
        const std::int32_t tail = queue.getTail();
        FUZZ_CHECK(queue.getCapacity() == static_cast<std::int32_t>(CAPACITY));
        FUZZ_CHECK(count == static_cast<std::int32_t>(model.size()));
        FUZZ_CHECK(queue.isEmpty() == model.empty());
        FUZZ_CHECK(queue.hasOverflowed() == overflow);
        FUZZ_CHECK(head >= 0 && head < queue.getCapacity());
        FUZZ_CHECK(tail >= 0 && tail < queue.getCapacity());
        if (count == 0) {
            // Head equal to tail also describes a queue of one message, so the count decides which
            // case applies.
            FUZZ_CHECK(head == 0 && tail == 0);
        } else {
            const std::int32_t capacity = queue.getCapacity();
            // The remainder of a negative number is negative in C++, hence the added capacity.
            // With head 62 and tail 1, -61 becomes 3 and the count is 4: slots 62, 63, 0 and 1.
            FUZZ_CHECK(count == ((tail - head) % capacity + capacity) % capacity + 1);
        }
    }

    FuzzedDataProvider& input;
    MessageQueue::MessageQueue queue;
    std::deque<Message> model;
    bool overflow = false;
    std::int32_t serial = 0;
};

}  // namespace

void runQueueModel(FuzzedDataProvider& input) { QueueRun(input).run(); }

}  // namespace tavofuzz
