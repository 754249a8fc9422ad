#pragma once
// Turns a map file's data into a Level: loads every picture the map names once,
// chooses the palette from them and maps each to it, cuts the tiles, plans the drawing, lays out
// the layers, closes the walls and finds the hero's start, and sets the characters on their cells.
// Either the whole level is built or none of it: a failure names the file and what is wrong, and
// nothing half-built escapes. [main thread only: it loads pictures through the library]
#include <allegro.h>

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/PaletteMapper.h"
#include "level/Level.h"
#include "level/MapPictures.h"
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
    // `fallback` is the palette of a map that names neither a palette nor any
    // picture (the start-up palette, from colorpal.pcx).
    LevelBuilder(const PALETTE fallback, HeroSheet hero);

    // The level, or null with `error` set. The level keeps nothing of `map`.
    std::unique_ptr<Level> build(const tmx::Map& map, tmx::ReadError& error) const;

    // What the characters' wandering starts from. Each level mixes it with its own
    // file's path only, so the same seed gives the same wandering in every run.
    void setSeed(std::uint32_t value) { seed = value; }
    std::uint32_t getSeed() const { return seed; }

  private:
    // The level's palette, chosen from the map and the pictures it names.
    bool choosePalette(const tmx::Map& map, const MapPictures& pictures, Level& level,
                       tmx::ReadError& error) const;
    bool paletteFromPictures(const tmx::Map& map, const MapPictures& pictures, Level& level,
                             tmx::ReadError& error) const;
    bool mapTilePictures(const tmx::Map& map, const MapPictures& pictures,
                         const PaletteMapper& mapper, Level& level, tmx::ReadError& error) const;
    bool layOutLayers(const tmx::Map& map, Level& level, tmx::ReadError& error) const;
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
