#pragma once
// The tileset files one map reads, each read once: the map's tilesets and its
// templates' tilesets often name the same file. A .tsj or .json file is read as
// JSON, any other as a .tsx, whichever form the file naming it has.
#include <map>
#include <string>

#include "tmx/Attributes.h"
#include "tmx/JsonValue.h"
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
    // The same for a tileset named in a JSON file.
    const Tileset& load(const JsonValue& asking, const std::string& path);

  private:
    // `asking` is an Attributes or a JsonValue: what names the file, in its form.
    template <typename Asking>
    const Tileset& loadFor(const Asking& asking, const std::string& path) {
        const auto known = read.find(path);
        if (known != read.end()) return known->second;
        std::string text;
        if (!loader(path, text)) asking.fail("cannot read the tileset file '" + path + "'");
        return read.emplace(path, readFile(path, std::move(text))).first->second;
    }
    // The tileset read from `text`, the file at `path`, by its name's form.
    static Tileset readFile(const std::string& path, std::string text);

    const TmxReader::FileLoader& loader;
    std::map<std::string, Tileset> read;  // by path
};

}  // namespace tmx
