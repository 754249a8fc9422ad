#pragma once
// Paths inside a map file are relative to the file that names them (a TSX to the
// map, a tileset picture to its TSX). These turn them into paths relative to the
// working directory, or absolute, joined and tidied by text alone: the disk is not
// asked, so a path that does not exist yet still resolves.
#include <string>

namespace tmx {

struct Map;
struct Property;

class PathJoin {
  public:
    // The folder of `file` with its trailing '/', or "" for a bare file name.
    static std::string folderOf(const std::string& file);
    // `path` as seen from `folder`; an absolute `path` stays as it is. Tidied.
    static std::string resolve(const std::string& folder, const std::string& path);
    // Drops "." parts and folds "a/../" away where the text allows; leading ".."
    // of a relative path stay, ".." at the root of an absolute one goes.
    static std::string normalise(const std::string& path);
    // The path a property of `map` names: a `file` property as the reader resolved
    // it (from the file that holds it), any other as written relative to the map,
    // as Tiled writes paths. The one rule for every path a property gives.
    static std::string ofProperty(const Map& map, const Property& property);
};

}  // namespace tmx
