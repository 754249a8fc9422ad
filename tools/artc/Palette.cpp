/*
 * Holds a fixed table of colours, with a flag per entry and a map from names to indices. define()
 * fills all three together, and the lookups check the flags, so an undefined entry is never found
 * by number.
 */
#include "artc/Palette.h"

#include <algorithm>
#include <cctype>

namespace artc {
namespace {

bool isDecimal(const std::string& text) {
    return !text.empty() && text.size() <= 3 &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

bool Palette::define(int index, const std::string& name, Colour colour) {
    // Both tests run before anything is stored, so a refused definition changes nothing.
    if (index < 0 || index >= kSize || defined[index]) return false;
    if (indexByName.count(name) != 0) return false;
    colours[index] = colour;
    defined[index] = true;
    indexByName[name] = index;
    return true;
}

bool Palette::isDefined(int index) const { return index >= 0 && index < kSize && defined[index]; }

Colour Palette::colour(int index) const {
    return index >= 0 && index < kSize ? colours[index] : Colour{};
}

std::optional<int> Palette::lookUp(const std::string& nameOrIndex) const {
    // Up to three digits mean an index, never a name. The length limit keeps std::stoi in range:
    // "999" parses and is then rejected as undefined.
    if (isDecimal(nameOrIndex)) {
        int index = std::stoi(nameOrIndex);
        if (isDefined(index)) return index;
        return std::nullopt;
    }
    auto found = indexByName.find(nameOrIndex);
    if (found == indexByName.end()) return std::nullopt;
    return found->second;
}

int Palette::definedCount() const {
    return static_cast<int>(std::count(defined.begin(), defined.end(), true));
}

}  // namespace artc
