#pragma once
// What a Tiled map file says, as plain data: no library, no drawing. The reader
// fills it (TmxReader); the world builder turns it into something that plays.
// Every path here is already resolved: relative to the process's working
// directory, or absolute, so that a user of these structs never joins paths.
#include <cstdint>
#include <string>
#include <vector>

namespace tmx {

// The four flag bits of a GID (Tiled's "Global Tile IDs"); the rest is the id.
constexpr std::uint32_t FLIP_HORIZONTAL = 0x80000000u;
constexpr std::uint32_t FLIP_VERTICAL = 0x40000000u;
constexpr std::uint32_t FLIP_DIAGONAL = 0x20000000u;
constexpr std::uint32_t ROTATED_HEX_120 = 0x10000000u;
constexpr std::uint32_t GID_FLAGS = 0xF0000000u;
constexpr std::uint32_t GID_MASK = 0x0FFFFFFFu;

struct Property {
    std::string name;
    std::string type;   // "string" when the file names none
    std::string value;  // as written; a file property already resolved to a path
};

struct Properties {
    std::vector<Property> items;

    const Property* find(const std::string& name) const {
        for (const Property& p : items)
            if (p.name == name) return &p;
        return nullptr;
    }
    // A bool property "true" (Tiled writes true/false); false when absent.
    bool isTrue(const std::string& name) const {
        const Property* p = find(name);
        return p && p->value == "true";
    }
    std::string text(const std::string& name, const std::string& fallback = "") const {
        const Property* p = find(name);
        return p ? p->value : fallback;
    }
};

// The longest a tile's animation may take to come round, its every frame
// included: a day. A cycle longer than that is a typo (seconds written as
// milliseconds, a digit too many), not something a game shows; and the bound
// keeps any sum of frames far below the 2^32 ms the level's clock counts to.
constexpr std::uint64_t MAX_ANIMATION_MS = 24ull * 60 * 60 * 1000;

struct AnimationFrame {
    std::uint32_t tileId;      // local id in the same tileset
    std::uint32_t durationMs;  // at least 1; a tile's frames together at most MAX_ANIMATION_MS
};

struct Image {
    std::string source;      // resolved path; empty when there is no picture
    std::int32_t width = 0;  // as declared; 0 when not given (the picture's own size counts)
    std::int32_t height = 0;
    bool hasTrans = false;
    std::uint32_t trans = 0;  // 0xRRGGBB
};

struct Object {
    std::int32_t id = 0;
    std::string name;
    std::string type;  // "class" or "type", whichever the file has
    double x = 0, y = 0, width = 0, height = 0;
    std::uint32_t gid = 0;  // tile objects: with flip bits as written; 0 otherwise
    bool isPoint = false;
    bool isEllipse = false;
    struct Vertex {
        double x, y;
    };
    std::vector<Vertex> points;  // of a polyline or a polygon, relative to (x, y)
    bool isPolygon = false;      // the last point joins the first
    bool visible = true;
    double rotation = 0;  // degrees clockwise; drawing ignores it (see docs/MAPS.md)
    // The object's own class, properties, size, tile and shape merged with its
    // template's (`template` attribute), and, for a tile object, with its tile's
    // class and properties: what it sets itself wins. The readers resolve all of it.
    Properties properties;
};

struct TileInfo {
    std::uint32_t id = 0;  // local id
    std::string type;      // "class" or "type", whichever the file has
    Properties properties;
    std::vector<AnimationFrame> animation;  // empty: not animated
    Image image;  // an image-collection tileset's picture for this tile; else empty
    // The shapes drawn in the editor's collision editor, in the tile's own pixels
    // (0,0 its top-left, unflipped).
    std::vector<Object> collision;
};

struct Tileset {
    std::uint32_t firstGid = 1;
    std::string name;
    std::string sourceFile;  // the resolved .tsx path; empty for an embedded tileset
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;
    std::int32_t spacing = 0;
    std::int32_t margin = 0;
    // A sheet whose file gives neither its tile count nor its picture's size
    // (older files) owns the GIDs up to the next tileset; with no columns either,
    // columns is 0 and the picture's width decides. An image collection's count
    // is past its highest tile id (ids of deleted tiles stay unused).
    std::int32_t tileCount = 0;
    std::int32_t columns = 0;
    std::int32_t tileOffsetX = 0;  // <tileoffset>: added to where each tile is drawn
    std::int32_t tileOffsetY = 0;
    // One picture per tile (each TileInfo's `image`, each of its own size) instead
    // of one sheet cut into a grid; tileWidth/tileHeight are then the largest tile's.
    bool imageCollection = false;
    Image image;                  // the sheet; empty for an image collection
    std::vector<TileInfo> tiles;  // only tiles that carry something, sorted by id
    Properties properties;

    const TileInfo* findTile(std::uint32_t localId) const;  // null when it carries nothing
};

struct TileLayer {
    std::vector<std::uint32_t> gids;  // width x height, row-major, flip bits kept
};

struct ObjectLayer {
    std::vector<Object> objects;
    // draworder="topdown" (Tiled's default): tile objects drawn by their bottom
    // edge, lowest last; "index": in file order.
    bool drawTopDown = true;
};

struct ImageLayer {
    Image image;  // empty source: the layer shows nothing
    bool repeatX = false;
    bool repeatY = false;
};

// One drawing layer in file order. Groups are flattened: a group's layers take
// its place, and what a group says is folded into each layer it holds as Tiled
// folds it: `visible` is false when the layer or any group around it is hidden,
// offsets add up, parallax factors and opacities multiply, tints multiply.
struct Layer {
    enum class Kind { Tiles, Objects, Image };
    Kind kind = Kind::Tiles;
    std::string name;
    bool visible = true;
    Properties properties;
    double offsetX = 0;  // pixels
    double offsetY = 0;
    double parallaxX = 1;  // 1: moves with the map; 0: stays on the screen
    double parallaxY = 1;
    double opacity = 1;                // 0 to 1
    std::uint32_t tint = 0xFFFFFFFFu;  // 0xAARRGGBB; all ones: no tint
    TileLayer tiles;                   // Kind::Tiles
    ObjectLayer objects;               // Kind::Objects
    ImageLayer image;                  // Kind::Image
};

struct Map {
    std::string path;  // the map file as given
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;
    bool hasBackground = false;
    std::uint32_t background = 0;  // backgroundcolor, 0xAARRGGBB
    double parallaxOriginX = 0;    // pixels
    double parallaxOriginY = 0;
    // An infinite map's chunks are laid on one finite grid that holds them all:
    // the grid's cell (0, 0) is the editor's cell (originX, originY), and every
    // object, image layer's offset and the parallax origin are moved by the same
    // amount, so the rest of the engine sees a finite map. 0 for a finite map.
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    Properties properties;          // a file-typed `palette` is already a resolved path
    std::vector<Tileset> tilesets;  // sorted by firstGid
    std::vector<Layer> layers;
    // Every file this map was read from: the map, each .tsx and template, each
    // tileset, tile and image-layer picture, and the picture named by a `palette`
    // property. For live reloading.
    std::vector<std::string> files;

    // The tileset a GID (flags already cleared) belongs to; null for 0 or none.
    const Tileset* tilesetFor(std::uint32_t gid) const;
};

}  // namespace tmx
