#pragma once
// A map file in, a playable Level out: the reader and the builder in one call,
// with one kind of error for both.
// [main thread only]
#include <memory>
#include <string>

#include "level/LevelBuilder.h"
#include "tmx/TmxReader.h"

class LevelLoader {
  public:
    LevelLoader(const PALETTE fallback, HeroSheet hero);

    // The level, or null with `error` naming the file, the line where there is
    // one, and what is wrong.
    std::unique_ptr<Level> load(const std::string& path, tmx::ReadError& error) const;

    // The seed every level loaded from now on starts its characters' wandering from.
    void setSeed(std::uint32_t seed) { builder.setSeed(seed); }
    std::uint32_t seed() const { return builder.getSeed(); }

  private:
    tmx::TmxReader reader;
    LevelBuilder builder;
};
