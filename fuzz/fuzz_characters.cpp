// Characters walking on maps with walls, beside a wandering hero and warps between
// two maps: the movement rules checked after every operation (see
// support/CharacterModelRun.h).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "support/CharacterModelRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    tavofuzz::runCharacterModel(input);
    return 0;
}
