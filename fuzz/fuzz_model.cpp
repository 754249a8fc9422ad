// Model-based runs: the first input byte picks the message queue against a
// std::deque, or the map, its things and a walking hero against a grid model; the
// rest of the input is the sequence of operations (see support/*ModelRun.h).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "support/QueueModelRun.h"
#include "support/WorldModelRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    FuzzedDataProvider input(data + 1, size - 1);
    if (data[0] & 1) {
        tavofuzz::runWorldModel(input);
    } else {
        tavofuzz::runQueueModel(input);
    }
    return 0;
}
