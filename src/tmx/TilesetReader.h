#pragma once
// A <tileset> element with its contents: embedded in a map, or the root of a .tsx
// file; both read the same. Its picture path is resolved against the folder of the
// file the element is in. What it checks needs only the tileset itself (sizes,
// counts, tile ids, animation frames); how it fits the map is the map's check.
// Image-collection tilesets (a picture per tile) are refused.
#include <pugixml.hpp>

#include "tmx/TmxMap.h"
#include "tmx/XmlFile.h"

namespace tmx {

class TilesetReader {
  public:
    // The largest tile side, spacing or margin a tileset may state, and picture side.
    static constexpr std::int64_t MAX_PIXELS = 65536;
    // The most <tile> elements a tileset may hold: as many tiles as the largest
    // picture tavo loads (4096x4096) has room for at the smallest tile (8x8).
    static constexpr std::int64_t MAX_DESCRIBED_TILES = (4096 / 8) * (4096 / 8);
    // The most frames one tile's animation may have. Each frame becomes a picture
    // of its own when the map is built; hand-made animations have a few dozen.
    static constexpr std::int64_t MAX_ANIMATION_FRAMES = 1024;

    // Reads everything but firstGid and sourceFile, which the map sets.
    static Tileset read(const XmlFile& file, pugi::xml_node element);
    // Refuses a tileset whose tiles need a larger picture than its <image>
    // declares (a side it does not declare is left to the picture itself).
    static void checkFitsImage(const XmlFile& file, pugi::xml_node element, const Tileset& t);

  private:
    static Image readImage(const XmlFile& file, pugi::xml_node tileset, const std::string& name);
    static void fillGrid(const XmlFile& file, pugi::xml_node element, Tileset& t);
    static TileInfo readTile(const XmlFile& file, pugi::xml_node element, const Tileset& t);
    static std::vector<AnimationFrame> readAnimation(const XmlFile& file, pugi::xml_node tile,
                                                     std::int64_t id, const Tileset& t);
    static void sortTiles(const XmlFile& file, pugi::xml_node element, Tileset& t);
};

}  // namespace tmx
