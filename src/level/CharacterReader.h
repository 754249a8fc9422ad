#pragma once
// Reads a character from a map object of class `npc` (Tiled 1.9+ writes `class`,
// older versions `type`; the reader keeps whichever it finds in Object::type).
// Every property is checked here, at load time, so that a map with a misspelt
// value is refused with the object's name instead of playing oddly.
#include <string>

#include "actors/CharacterSetup.h"
#include "tmx/TmxMap.h"

class LevelObjects;

class CharacterReader {
  public:
    static constexpr const char* CLASS_NAME = "npc";

    static bool isCharacter(const tmx::Object& object) { return object.type == CLASS_NAME; }

    // Fills `out` from `object`, one of the map's `objects` (a patrol's path is
    // looked up among them); false with `why` naming the object and the property
    // when a value is not one this engine knows.
    static bool read(const LevelObjects& objects, const tmx::Object& object, CharacterSetup& out,
                     std::string& why);

  private:
    static bool readSprite(const tmx::Map& map, const tmx::Properties& p, CharacterSetup& out,
                           std::string& why);
    static bool readMove(const LevelObjects& objects, const tmx::Properties& p, CharacterSetup& out,
                         std::string& why);
    static bool readPath(const LevelObjects& objects, const std::string& name, CharacterSetup& out,
                         std::string& why);
};
