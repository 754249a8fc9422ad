#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace artc {

// 8-bit-per-channel colour as written in the palette source (the files store 6-bit VGA values).
struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// The one palette every picture is saved with, so that an index means the same colour in every
// file. Entries the source does not define stay black and are remembered as undefined: the
// sheets must not use them, and the tests check that they don't.
class Palette {
  public:
    static constexpr int kSize = 256;

    // False when the index is out of range, already defined, or the name is taken.
    bool define(int index, const std::string& name, Colour colour);

    bool isDefined(int index) const;
    Colour colour(int index) const;
    // The index of a named entry, or of a decimal index that is defined.
    std::optional<int> lookUp(const std::string& nameOrIndex) const;
    int definedCount() const;

  private:
    std::array<Colour, kSize> colours{};
    std::array<bool, kSize> defined{};
    std::map<std::string, int> indexByName;
};

}  // namespace artc
