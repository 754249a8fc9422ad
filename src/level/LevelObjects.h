#pragma once
// The objects of one map, sorted in one walk over its object layers in file order:
// the doors (class `warp`), the signs (`sign`), the characters (`npc`), the
// triggers (`trigger`), the objects named `hero`, the first object of every name, and the first
// object of every name that has points (a patrol's path). Each reader takes its share from here, so
// no reader walks the layers again and a name is found in one look-up. Borrows the map's objects
// and names: lives no longer than the map it sorted. [any thread; plain data]
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tmx/TmxMap.h"

class LevelObjects {
  public:
    using List = std::vector<const tmx::Object*>;
    using Names = std::unordered_map<std::string_view, const tmx::Object*>;

    static constexpr const char* HERO_NAME = "hero";

    explicit LevelObjects(const tmx::Map& map);
    LevelObjects(const LevelObjects&) = delete;
    LevelObjects& operator=(const LevelObjects&) = delete;

    const tmx::Map& map() const { return source; }
    const List& doors() const { return warps; }
    const List& signs() const { return notices; }
    const List& characters() const { return people; }
    const List& triggers() const { return stepAreas; }
    const List& heroes() const { return heroMarks; }
    // Every name with its first object (the empty name too: unnamed objects).
    const Names& names() const { return firstNamed; }
    // The first object called `name` that has points; null when none.
    const tmx::Object* line(const std::string& name) const;

  private:
    void sort(const tmx::Object& object);

    const tmx::Map& source;
    List warps;
    List notices;
    List people;
    List stepAreas;
    List heroMarks;
    Names firstNamed;
    Names firstLine;
};
