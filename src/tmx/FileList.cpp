/*
 * Gathers the paths a map depends on into a local list, passing each through one filter that drops
 * empty and repeated ones, then replaces the map's list in one step.
 */
#include "tmx/FileList.h"

#include <unordered_set>

namespace tmx {

void FileList::fill(Map& map, const std::vector<std::string>& templates) {
    std::vector<std::string> files;
    // A set, not a search of the list: an image collection may name many pictures.
    std::unordered_set<std::string> seen;
    const auto add = [&](const std::string& path) {
        // The insert reports whether the path was new, so the first mention fixes its place in the
        // list.
        if (!path.empty() && seen.insert(path).second) files.push_back(path);
    };
    add(map.path);
    for (const Tileset& t : map.tilesets) add(t.sourceFile);
    for (const std::string& path : templates) add(path);
    for (const Tileset& t : map.tilesets) add(t.image.source);
    for (const Tileset& t : map.tilesets)
        for (const TileInfo& tile : t.tiles) add(tile.image.source);
    for (const Layer& layer : map.layers)
        if (layer.kind == Layer::Kind::Image) add(layer.image.image.source);
    const Property* palette = map.properties.find("palette");
    if (palette && (palette->type == "file" || palette->type == "string")) add(palette->value);
    map.files = std::move(files);
}

}  // namespace tmx
