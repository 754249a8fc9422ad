/*
 * Chains reading and building: a failed read returns null before the builder runs, and both steps
 * report through `error`.
 */
#include "level/LevelLoader.h"

LevelLoader::LevelLoader(const PALETTE fallback, HeroSheet hero)
    : reader(), builder(fallback, std::move(hero)) {}

std::unique_ptr<Level> LevelLoader::load(const std::string& path, tmx::ReadError& error) const {
    tmx::Map map;
    if (!reader.read(path, map, error)) return nullptr;
    return builder.build(map, error);
}
