#include "actors/Random.h"

std::uint64_t Random::mix(std::uint64_t value) {
    std::uint64_t z = value + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Random::next() {
    state += 0x9E3779B97F4A7C15ull;
    return mix(state - 0x9E3779B97F4A7C15ull);
}

// The high bits times n: no division, and the bias for small n is far below 2^-32.
std::uint32_t Random::below(std::uint32_t n) {
    return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32);
}
