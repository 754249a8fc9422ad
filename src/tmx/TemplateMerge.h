#pragma once
// An object made from a template (Tiled's "template" attribute, a .tx or .tj
// file) takes what the template's object says, except what the object sets
// itself. Format-agnostic: the XML and the JSON reader each read the template file
// into an ObjectTemplate once per map, read the object as written, note which
// fields it sets (the `sets` mask: an attribute present, a shape given), and
// merge here. The object's id, x and y are always its own.
#include <cstdint>
#include <string>

#include "tmx/TmxMap.h"

namespace tmx {

// What a template file holds.
struct ObjectTemplate {
    std::string path;  // the resolved template file, for messages
    Object object;     // its gid (if any) numbered by `tileset`
    // The template's <tileset firstgid source>: firstGid as the template file
    // numbers it, sourceFile the resolved .tsx path (never empty: a template's
    // tileset is always a file of its own), the rest read from that .tsx.
    bool hasTileset = false;
    Tileset tileset;
};

class TemplateMerge {
  public:
    // The fields an object may set itself, for `sets`.
    static constexpr std::uint32_t NAME = 1u << 0;
    static constexpr std::uint32_t TYPE = 1u << 1;  // class or type
    static constexpr std::uint32_t WIDTH = 1u << 2;
    static constexpr std::uint32_t HEIGHT = 1u << 3;
    static constexpr std::uint32_t GID = 1u << 4;
    static constexpr std::uint32_t SHAPE = 1u << 5;  // point, ellipse, polygon or polyline
    static constexpr std::uint32_t VISIBLE = 1u << 6;
    static constexpr std::uint32_t ROTATION = 1u << 7;

    // Gives `object` every field of the template's object it does not set
    // itself, and each template property whose name it does not carry (the
    // template's first, in its order, then the object's own). A template's tile
    // is renumbered onto the map's tileset with the same source file, its flip
    // bits kept; a map without that tileset gets it appended at the next free
    // firstGid. False with `why` set (no file or line: the caller adds its own)
    // when the template's tile is not in its tileset or GIDs run out.
    static bool apply(const ObjectTemplate& from, std::uint32_t sets, Object& object, Map& map,
                      std::string& why);

  private:
    static bool mapGid(const ObjectTemplate& from, Map& map, std::uint32_t& gid, std::string& why);
    static Properties mergeProperties(const Properties& base, const Properties& own);
};

}  // namespace tmx
