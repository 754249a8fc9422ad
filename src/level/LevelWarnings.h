#pragma once
// What a map holds that tavo leaves out, as texts "FILE: object ID 'NAME': what"
// in the order they were found: objects of tavo's classes that lack what tavo
// needs (often made for another game), a hero or character with no cell to
// stand on. The map still plays. Bounded: the first MAX_KEPT texts are kept, the
// rest only counted. [any thread; plain data]
#include <cstddef>
#include <string>
#include <vector>

#include "tmx/TmxMap.h"

class LevelWarnings {
  public:
    static constexpr std::size_t MAX_KEPT = 100;

    // "FILE: object ID 'NAME': what" (without the name when it has none).
    void add(const std::string& file, const tmx::Object& object, const std::string& what);
    void add(std::string text);

    const std::vector<std::string>& kept() const { return texts; }
    std::size_t leftOut() const { return dropped; }
    std::size_t total() const { return texts.size() + dropped; }

  private:
    std::vector<std::string> texts;
    std::size_t dropped = 0;
};
