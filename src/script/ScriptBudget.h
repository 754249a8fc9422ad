#pragma once
// The limits every script runs under: the memory all scripts together may hold
// (counted by the allocator the script engine is given) and the work one run of
// script code may do before it waits or ends (Lua instructions counted by a hook,
// plus bytes allocated, so that a loop of huge string operations, few instructions
// each, is stopped as well). A run over its budget is "script ran too long".
// [main thread only]
#include <cstddef>
#include <cstdint>

class ScriptBudget {
  public:
    static constexpr std::size_t MEMORY_LIMIT = std::size_t{64} << 20;
    static constexpr std::int64_t INSTRUCTION_LIMIT = 10000000;
    // A run may allocate this much in all (freed or not) before it counts as too long.
    static constexpr std::size_t ALLOCATION_WORK_LIMIT = std::size_t{256} << 20;
    static constexpr int HOOK_STEP = 1000;  // instructions between two hook calls

    // The allocator the script engine is made with (lua_Alloc); `self` is the budget.
    static void* allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);

    // A fresh budget for one run of script code (a call started or resumed).
    void startRun();
    // Outside a run the allocation work is not counted (the host's own work).
    void endRun() { inRun = false; }
    // The hook's count: HOOK_STEP more instructions ran. False once over.
    bool spendInstructions();
    bool overTime() const { return tooLong; }

    std::size_t memoryUsed() const { return used; }
    // Blocks the engine was given or had grown since the start: a frame with no
    // script running must not change it.
    std::size_t allocations() const { return allocationCount; }
    // Tests and the fuzzer lower the limits to reach them quickly; the game keeps
    // MEMORY_LIMIT and INSTRUCTION_LIMIT.
    void setMemoryLimit(std::size_t bytes) { limit = bytes; }
    void setInstructionLimit(std::int64_t instructions) { instructionLimit = instructions; }

  private:
    void* resize(void* block, std::size_t oldSize, std::size_t newSize);

    std::size_t used = 0;
    std::size_t allocationCount = 0;
    std::size_t limit = MEMORY_LIMIT;
    std::int64_t instructionLimit = INSTRUCTION_LIMIT;
    std::int64_t instructionsLeft = INSTRUCTION_LIMIT;
    std::size_t allocatedInRun = 0;
    bool inRun = false;
    bool tooLong = false;
};
