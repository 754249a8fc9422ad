#pragma once
// Field-by-field comparison of two readings of a map, for tests that read one map
// from two files (its XML and its JSON form): every field of the data model is
// compared but the map's own path, and the map's own file in its file list.
#include <string>
#include <vector>

#include "tmx/TmxMap.h"

namespace tmxtest {

// One line per field that differs ("layers[2].objects[0].x: 3 vs 4"); empty when
// the two readings are the same.
std::vector<std::string> mapDifferences(const tmx::Map& a, const tmx::Map& b);

// The lines of mapDifferences joined, for a test's message.
std::string joined(const std::vector<std::string>& lines);

}  // namespace tmxtest
