#pragma once
// A <tileset> element with its contents: embedded in a map, or the root of a .tsx
// file; both read the same. Its picture path is resolved against the folder of the
// file the element is in. What it checks needs only the tileset itself (sizes,
// counts, tile ids, animation frames, collision shapes); how it fits the map is
// the map's check. A tileset without an <image> is an image collection: each tile
// has a picture of its own.
#include <pugixml.hpp>

#include "tmx/TmxMap.h"
#include "tmx/XmlFile.h"

namespace tmx {

class TilesetReader {
  public:
    // The largest spacing or margin a tileset may state, and picture side.
    static constexpr std::int64_t MAX_PIXELS = 65536;
    // The largest side of a tile cut from a sheet. An image collection's tile
    // size is its largest picture's, bounded by MAX_PIXELS.
    static constexpr std::int64_t MAX_TILE_SIDE = 256;
    // tileCount of a sheet whose file gives neither its tile count nor its
    // picture's size (older files): the map sets it to the GIDs up to the next
    // tileset, and the picture bounds it when it is loaded.
    static constexpr std::int32_t COUNT_UNKNOWN = -1;
    // The most <tile> elements a tileset may hold: as many tiles as the largest
    // picture tavo loads (4096x4096) has room for at the smallest tile (8x8).
    static constexpr std::int64_t MAX_DESCRIBED_TILES = (4096 / 8) * (4096 / 8);
    // The most frames one tile's animation may have. Each frame becomes a picture
    // of its own when the map is built; hand-made animations have a few dozen.
    static constexpr std::int64_t MAX_ANIMATION_FRAMES = 1024;

    // Reads everything but firstGid and sourceFile, which the map sets.
    // tileCount may be COUNT_UNKNOWN.
    static Tileset read(const XmlFile& file, pugi::xml_node element);
    // Refuses a tileset whose tiles need a larger picture than its <image>
    // declares (a side it does not declare is left to the picture itself).
    static void checkFitsImage(const XmlFile& file, pugi::xml_node element, const Tileset& t);

  private:
    static void readSheetOrCollection(const XmlFile& file, pugi::xml_node element, Tileset& t);
    static void readTiles(const XmlFile& file, pugi::xml_node element, Tileset& t);
    static void fillGrid(const XmlFile& file, pugi::xml_node element, Tileset& t);
    static TileInfo readTile(const XmlFile& file, pugi::xml_node element, const Tileset& t,
                             std::int64_t& shapes);
    static std::vector<Object> readCollision(const XmlFile& file, pugi::xml_node tile,
                                             const Tileset& t, std::int64_t& shapes);
    static std::vector<AnimationFrame> readAnimation(const XmlFile& file, pugi::xml_node tile,
                                                     std::int64_t id, const Tileset& t);
    static void sortTiles(const XmlFile& file, pugi::xml_node element, Tileset& t);
};

}  // namespace tmx
