#include "engine/StopRequest.h"

namespace {

// Set by the stop watcher's thread, read by the main thread (the frame loop and
// the start-up key waits); nothing else travels with a request.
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
