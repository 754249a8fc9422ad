/*
 * Fills an object from its template. apply first copies the plain fields whose bit in sets is
 * clear; then mapGid turns the template's tile number into one of the map's, which may append a
 * tileset to the map, and mergeProperties joins the two property lists.
 */
#include "tmx/TemplateMerge.h"

#include <algorithm>

namespace tmx {

namespace {

// The first GID after every tileset's range (a tileset of no tiles still takes
// one, so firstGids stay distinct).
std::uint64_t nextFreeGid(const Map& map) {
    // The largest end wins, so tilesets may stand in any order: 100 tiles from firstGid 1 give
    // 101.
    std::uint64_t next = 1;
    for (const Tileset& t : map.tilesets) {
        const std::uint64_t tiles = t.tileCount > 0 ? static_cast<std::uint64_t>(t.tileCount) : 1;
        next = std::max(next, std::uint64_t{t.firstGid} + tiles);
    }
    return next;
}

}  // namespace

bool TemplateMerge::apply(const ObjectTemplate& from, std::uint32_t sets, Object& object, Map& map,
                          std::string& why) {
    const Object& base = from.object;
    if (!(sets & NAME)) object.name = base.name;
    if (!(sets & TYPE)) object.type = base.type;
    if (!(sets & WIDTH)) object.width = base.width;
    if (!(sets & HEIGHT)) object.height = base.height;
    if (!(sets & VISIBLE)) object.visible = base.visible;
    if (!(sets & ROTATION)) object.rotation = base.rotation;
    if (!(sets & SHAPE)) {
        object.isPoint = base.isPoint;
        object.isEllipse = base.isEllipse;
        object.isPolygon = base.isPolygon;
        object.points = base.points;
    }
    if (!(sets & GID)) {
        // mapGid works on a copy, so a failure leaves the object's gid alone; the fields above may
        // have changed by then.
        std::uint32_t gid = base.gid;
        if (!mapGid(from, map, gid, why)) return false;
        object.gid = gid;
    }
    object.properties = mergeProperties(base.properties, object.properties);
    return true;
}

bool TemplateMerge::mapGid(const ObjectTemplate& from, Map& map, std::uint32_t& gid,
                           std::string& why) {
    const std::uint32_t id = gid & GID_MASK;
    if (id == 0) return true;
    const Tileset& own = from.tileset;
    // The test against firstGid comes first, so the unsigned subtraction after it cannot wrap.
    if (!from.hasTileset || id < own.firstGid ||
        id - own.firstGid >= static_cast<std::uint32_t>(std::max(own.tileCount, 0))) {
        why = "template '" + from.path + "' shows GID " + std::to_string(id) +
              (from.hasTileset ? ", beyond its tileset '" + own.name + "'" : " but has no tileset");
        return false;
    }
    if (own.sourceFile.empty()) {
        why = "template '" + from.path + "': its tileset names no file";
        return false;
    }
    const std::uint32_t local = id - own.firstGid;
    const auto same = std::find_if(map.tilesets.begin(), map.tilesets.end(), [&](const Tileset& t) {
        return t.sourceFile == own.sourceFile;
    });
    std::uint32_t firstGid = 0;
    if (same != map.tilesets.end()) {
        firstGid = same->firstGid;
    } else {
        const std::uint64_t next = nextFreeGid(map);
        // The last GID the new tileset would take must still fit in the mask.
        if (next + static_cast<std::uint64_t>(std::max(own.tileCount, 1)) - 1 > GID_MASK) {
            why =
                "template '" + from.path + "': no GIDs are left for its tileset '" + own.name + "'";
            return false;
        }
        // Growing the vector may move its tilesets, so references into map.tilesets must not be
        // kept across this call. Later objects find the new entry by sourceFile.
        map.tilesets.push_back(own);
        map.tilesets.back().firstGid = static_cast<std::uint32_t>(next);
        firstGid = map.tilesets.back().firstGid;
    }
    // Template GID 5 with firstGid 1 is local tile 4; on a map tileset at 101 it becomes 105.
    gid = (firstGid + local) | (gid & GID_FLAGS);
    return true;
}

Properties TemplateMerge::mergeProperties(const Properties& base, const Properties& own) {
    Properties out = base;
    for (const Property& p : own.items) {
        const auto twin = std::find_if(out.items.begin(), out.items.end(),
                                       [&](const Property& q) { return q.name == p.name; });
        // Replacing in place keeps the template's order: a, b merged with the object's b, c gives
        // a, the object's b, c.
        if (twin != out.items.end())
            *twin = p;
        else
            out.items.push_back(p);
    }
    return out;
}

}  // namespace tmx
