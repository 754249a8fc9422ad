/*
 * Keeps two atomic counters that the timer callbacks advance and the main thread reads or resets.
 */
#include "engine/Timers.h"

// Wraps after 2^32 ms, about 49.7 days; an unsigned difference of two readings stays right across
// it.
std::atomic<std::uint32_t> animTicks{0};
std::atomic<std::int32_t> fpsTick{0};

// [runs in the timer thread]
void animTIMER() { animTicks.fetch_add(1, std::memory_order_relaxed); }

// [runs in the timer thread]
void fpsTIMER() { fpsTick.fetch_add(1, std::memory_order_relaxed); }

std::uint32_t getAnimTicks() { return animTicks.load(std::memory_order_relaxed); }

void setAnimTicks(std::uint32_t value) { animTicks.store(value, std::memory_order_relaxed); }

std::int32_t getFpsTick() { return fpsTick.load(std::memory_order_relaxed); }

void setFpsTick(std::int32_t value) { fpsTick.store(value, std::memory_order_relaxed); }

// After a three-second stall this returns 3, then 0 until the next tick.
std::int32_t takeFpsTicks() { return fpsTick.exchange(0, std::memory_order_relaxed); }
