#pragma once
// The two counters advanced by the library's timer thread.
// [runs in the timer thread] animTIMER and fpsTIMER; they touch nothing else.
// The main thread reads the counters; relaxed atomics are enough since each is a
// lone counter that orders nothing else.
#include <atomic>
#include <cstdint>

extern std::atomic<std::uint32_t> animTicks;  // milliseconds, wraps around
extern std::atomic<std::int32_t> fpsTick;     // seconds since the frame loop last looked

void animTIMER();  // +1 every millisecond
void fpsTIMER();   // +1 every second

std::uint32_t getAnimTicks();
void setAnimTicks(std::uint32_t value);
std::int32_t getFpsTick();
void setFpsTick(std::int32_t value);
// The ticks so far, and 0 left behind, in one atomic step: a tick that lands
// while the frame loop looks is kept for the next look, never wiped.
std::int32_t takeFpsTicks();
