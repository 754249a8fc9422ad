#pragma once
#include <map>

namespace artc {

// Maps the characters of a grid to palette indices. A character may instead mean "keep": the
// pixel under it is left as it was, so a grid can draw only the flowers on top of a grass tile.
class Legend {
  public:
    static constexpr int kKeep = -1;

    void add(char symbol, int index);  // index is a palette index or kKeep
    bool has(char symbol) const { return values.count(symbol) != 0; }
    int valueOf(char symbol) const;  // call only for a symbol that has() accepts

  private:
    std::map<char, int> values;
};

}  // namespace artc
