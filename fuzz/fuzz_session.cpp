// A map world while it runs, through the engine: maps written from plans the
// input draws, a session started on the first, and keys, messages, frames, edits
// of the map files, reloads and doors in the order the input gives; the shown
// level and the hero checked after each (see support/SessionModelRun.h).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "support/SessionModelRun.h"
#include "support/SessionScratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Before libFuzzer reads the corpus: the folder it enters is the one the maps go to.
    tavofuzz::prepareSessionScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    tavofuzz::runSessionModel(input);
    return 0;
}
