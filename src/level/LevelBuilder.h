#pragma once
// Turns a map file's data into a Level: reads the pictures and maps them to one
// palette, cuts the tiles, lays out the layers, closes the walls and finds the
// hero's start, and sets the characters on their cells. Either the whole level is built or none of
// it: a failure names the file and what is wrong, and nothing half-built escapes. [main thread
// only: it loads pictures through the library]
#include <allegro.h>

#include <cstdint>
#include <memory>
#include <string>

#include "level/Level.h"
#include "tmx/TmxReader.h"

class LevelObjects;

// The hero's sheet: game.ini's CharacterSet and frame size.
struct HeroSheet {
    std::string file = "npc.pcx";
    int frameWidth = 16;
    int frameHeight = 16;
};

class LevelBuilder {
  public:
    // `fallback` is the palette used when neither the map nor its first tileset
    // picture gives one (the start-up palette, from colorpal.pcx).
    LevelBuilder(const PALETTE fallback, HeroSheet hero);

    // The level, or null with `error` set. The level keeps nothing of `map`.
    std::unique_ptr<Level> build(const tmx::Map& map, tmx::ReadError& error) const;

    // What the characters' wandering starts from. Each level mixes it with its own
    // file's path only, so the same seed gives the same wandering in every run.
    void setSeed(std::uint32_t value) { seed = value; }
    std::uint32_t getSeed() const { return seed; }

  private:
    bool choosePalette(const tmx::Map& map, Level& level, tmx::ReadError& error) const;
    bool loadSheets(const tmx::Map& map, const Level& level, std::vector<BitmapPtr>& sheets,
                    tmx::ReadError& error) const;
    bool layOutLayers(const tmx::Map& map, Level& level, tmx::ReadError& error) const;
    static void measureTileReach(const tmx::Map& map, Level& level);
    void closeWalls(const tmx::Map& map, Level& level) const;
    static void closeCell(Level& level, Point cell, std::uint8_t bits);
    static void namePlaces(const LevelObjects& objects, Level& level);
    void findHeroStart(const LevelObjects& objects, Level& level) const;
    void loadHeroSheet(Level& level) const;
    bool loadCharacters(const LevelObjects& objects, Level& level, tmx::ReadError& error) const;
    SpriteSet* characterSheet(Level& level, const CharacterSetup& setup,
                              std::vector<std::string>& keys, tmx::ReadError& error) const;
    SpriteSet* tileSheet(const tmx::Map& map, Level& level, const CharacterSetup& setup,
                         std::vector<std::string>& keys, tmx::ReadError& error) const;
    bool placeCharacter(Level& level, Character& who) const;

    PALETTE fallback;
    HeroSheet heroSheet;
    std::uint32_t seed = 0;
};
