#pragma once
// A small generator of our own (splitmix64): the same seed gives the same numbers
// on every compiler and library, which std::uniform_int_distribution does not
// promise. Not for anything secret.
#include <cstdint>

class Random {
  public:
    explicit Random(std::uint64_t seed = 0) : state(seed) {}

    std::uint64_t next();
    // A number in [0, n); 0 when n is 0.
    std::uint32_t below(std::uint32_t n);

    // One splitmix64 step on `value`: spreads nearby seeds far apart.
    static std::uint64_t mix(std::uint64_t value);

  private:
    std::uint64_t state;
};
