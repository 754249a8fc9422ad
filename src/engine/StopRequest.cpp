#include "engine/StopRequest.h"

namespace {

// Sequentially consistent: the watcher sets the request and then looks whether a
// key wait needs waking, while main marks the key wait and then looks for a
// request; with these orderings at least one of the two sees the other.
std::atomic<bool> stopRequested{false};
std::atomic<int> stoppingSignal{0};

}  // namespace

void requestStop(int signalNumber) {
    if (signalNumber != 0) {
        int none = 0;
        stoppingSignal.compare_exchange_strong(none, signalNumber);
    }
    stopRequested.store(true);
}

bool isStopRequested() { return stopRequested.load(); }

int stopSignal() { return stoppingSignal.load(); }

void clearStopRequest() {
    stopRequested.store(false);
    stoppingSignal.store(0);
}
