#pragma once
// Drives a MessageQueue and a plain std::deque of at most 64 messages with the same
// operations, chosen by the fuzz input, and checks after each that both agree:
// results, popped words, emptiness, count, the overflow flag and the ring's
// head/tail bookkeeping.
#include <fuzzer/FuzzedDataProvider.h>

namespace tavofuzz {

void runQueueModel(FuzzedDataProvider& input);

}  // namespace tavofuzz
