#pragma once
// Makes a level's drawing plan (see DrawPlan.h) from its map once the tiles are
// laid out and the hero's start is known: every visible layer in file order with
// its offset, parallax, opacity and tint; the image layers' pictures in the
// level's palette; the tile objects of each object layer in their drawing order,
// at their own size; the occupants at the first object layer; and the map's
// background colour. Tile objects that become beings are left to them: those of
// class `npc` and the `hero` object the hero starts on. [main thread only]
#include "gfx/PaletteMapper.h"
#include "level/Level.h"
#include "level/MapPictures.h"
#include "tmx/TmxReader.h"

class DrawPlanBuilder {
  public:
    // False with `error` when a tile object's tile cannot be drawn or memory runs out.
    static bool build(const tmx::Map& map, const MapPictures& pictures, const PaletteMapper& mapper,
                      Level& level, tmx::ReadError& error);

  private:
    static void placeLayer(const tmx::Layer& layer, DrawLayer& drawn, Level& level);
    static bool placeObjects(const tmx::Map& map, const tmx::Layer& layer, Level& level,
                             DrawLayer& drawn, tmx::ReadError& error);
    static bool becomesABeing(const tmx::Object& object, const Level& level);
    static void chooseBackground(const tmx::Map& map, const PaletteMapper& mapper, Level& level);
};
