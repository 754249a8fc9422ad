#include "script/ScriptBudget.h"

#include <cstdlib>

void* ScriptBudget::allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize) {
    return static_cast<ScriptBudget*>(self)->resize(block, oldSize, newSize);
}

// The engine's contract: newSize 0 frees; a shrink never fails; a null result
// for a growth makes the engine collect garbage, try once more, then raise a
// memory error. With no block, oldSize names the kind of object, not a size.
void* ScriptBudget::resize(void* block, std::size_t oldSize, std::size_t newSize) {
    const std::size_t held = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        used -= held;
        return nullptr;
    }
    if (newSize > held) {
        const std::size_t growth = newSize - held;
        if (used > limit || growth > limit - used) return nullptr;
        if (inRun) {
            allocatedInRun += growth;
            if (allocatedInRun > ALLOCATION_WORK_LIMIT) {
                tooLong = true;
                return nullptr;
            }
        }
    }
    void* moved = std::realloc(block, newSize);
    if (!moved) return nullptr;
    if (newSize > held) ++allocationCount;
    used = used - held + newSize;
    return moved;
}

void ScriptBudget::startRun() {
    instructionsLeft = instructionLimit;
    allocatedInRun = 0;
    tooLong = false;
    inRun = true;
}

bool ScriptBudget::spendInstructions() {
    instructionsLeft -= HOOK_STEP;
    if (instructionsLeft <= 0) tooLong = true;
    return !tooLong;
}
