#pragma once
// Field-by-field comparison of two built levels, for tests that build one map
// read from two files: sizes, every layer's drawables, walls, doors, signs, where
// the hero starts, and the characters.
#include <string>
#include <vector>

#include "level/Level.h"

namespace tmxtest {

// One line per difference; empty when the two levels are the same.
std::vector<std::string> levelDifferences(Level& a, Level& b);

}  // namespace tmxtest
