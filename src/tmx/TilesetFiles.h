#pragma once
// The .tsx files one map reads, each read once: the map's tilesets and its
// templates' tilesets often name the same file.
#include <map>
#include <string>

#include "tmx/Attributes.h"
#include "tmx/TmxReader.h"

namespace tmx {

class TilesetFiles {
  public:
    // Borrows `loader` for the life of this object.
    explicit TilesetFiles(const TmxReader::FileLoader& loader) : loader(loader) {}

    // The tileset in the file at `path` (resolved), its sourceFile set and its
    // firstGid left at 1; `asking` is the element that names it, where a file
    // that cannot be read is reported. Refuses what TilesetReader refuses.
    const Tileset& load(const Attributes& asking, const std::string& path);

  private:
    const TmxReader::FileLoader& loader;
    std::map<std::string, Tileset> read;  // by path
};

}  // namespace tmx
