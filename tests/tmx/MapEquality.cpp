/*
 * Walks two parsed maps side by side and writes a line for each difference found, named by its
 * path, such as "tilesets[0].tiles[1].type". mapDifferences starts the walk and hands one Compare
 * down through the helpers, which extend the name and end in Compare::field, where the lines are
 * made. Lists are paired by index, so order counts. The maps may lie at different paths: their own
 * file names are left out of the comparison of files. A new member of a tmx type is compared only
 * once it is added to the matching helper here.
 */
#include "MapEquality.h"

#include <sstream>

namespace tmxtest {

namespace {

// Collects the differences under a growing field name.
class Compare {
  public:
    // Keeps a reference, so the vector must outlive this object. In the initialiser the outer out
    // is the member and the inner one the parameter.
    explicit Compare(std::vector<std::string>& out) : out(out) {}

    // T needs == and a stream operator, so enums are cast to int by the caller. Both arguments
    // must have the same type.
    template <typename T>
    void field(const std::string& name, const T& a, const T& b) {
        // The values decide, not their text. A stream prints six significant digits by default, so
        // two doubles that are very close can give a line whose two sides look alike.
        if (a == b) return;
        std::ostringstream line;
        line << name << ": " << a << " vs " << b;
        out.push_back(line.str());
    }
    // Compares the sizes, then each pair of elements with `each`.
    template <typename T, typename F>
    void list(const std::string& name, const std::vector<T>& a, const std::vector<T>& b, F each) {
        // With 3 and 2 tilesets this gives "tilesets.size: 3 vs 2", and the loop then compares [0]
        // and [1]. An element inserted at the front shifts the pairs, so the ones after it may be
        // reported as well.
        field(name + ".size", a.size(), b.size());
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            each(name + "[" + std::to_string(i) + "]", a[i], b[i]);
    }

  private:
    std::vector<std::string>& out;
};

// Adds ".properties" to the name itself, so callers pass the owner's name only: "map" leads to
// "map.properties[0].value".
void properties(Compare& c, const std::string& at, const tmx::Properties& a,
                const tmx::Properties& b) {
    // The lambda may capture by reference because list calls it before returning and does not keep
    // it.
    c.list(at + ".properties", a.items, b.items,
           [&](const std::string& n, const tmx::Property& x, const tmx::Property& y) {
               c.field(n + ".name", x.name, y.name);
               c.field(n + ".type", x.type, y.type);
               c.field(n + ".value", x.value, y.value);
           });
}

void image(Compare& c, const std::string& at, const tmx::Image& a, const tmx::Image& b) {
    c.field(at + ".source", a.source, b.source);
    c.field(at + ".width", a.width, b.width);
    c.field(at + ".height", a.height, b.height);
    // trans is compared even when hasTrans is false on both sides, so its unused value has to
    // match too.
    c.field(at + ".hasTrans", a.hasTrans, b.hasTrans);
    c.field(at + ".trans", a.trans, b.trans);
}

// Serves the objects of a layer and the collision shapes of a tile alike; the name passed in tells
// them apart.
void object(Compare& c, const std::string& at, const tmx::Object& a, const tmx::Object& b) {
    c.field(at + ".id", a.id, b.id);
    c.field(at + ".name", a.name, b.name);
    c.field(at + ".type", a.type, b.type);
    c.field(at + ".x", a.x, b.x);
    c.field(at + ".y", a.y, b.y);
    c.field(at + ".width", a.width, b.width);
    c.field(at + ".height", a.height, b.height);
    c.field(at + ".gid", a.gid, b.gid);
    // The shape flags are compared one by one, since a polyline and a polygon can have the same
    // points and differ only in isPolygon.
    c.field(at + ".isPoint", a.isPoint, b.isPoint);
    c.field(at + ".isEllipse", a.isEllipse, b.isEllipse);
    c.field(at + ".isPolygon", a.isPolygon, b.isPolygon);
    c.field(at + ".visible", a.visible, b.visible);
    c.field(at + ".rotation", a.rotation, b.rotation);
    c.list(at + ".points", a.points, b.points,
           [&](const std::string& n, const tmx::Object::Vertex& x, const tmx::Object::Vertex& y) {
               c.field(n + ".x", x.x, y.x);
               c.field(n + ".y", x.y, y.y);
           });
    properties(c, at, a.properties, b.properties);
}

// A tile's image is compared along with its data, and its collision shapes go through object,
// which gives names such as "tilesets[0].tiles[1].collision[0].x".
void tile(Compare& c, const std::string& at, const tmx::TileInfo& a, const tmx::TileInfo& b) {
    c.field(at + ".id", a.id, b.id);
    c.field(at + ".type", a.type, b.type);
    properties(c, at, a.properties, b.properties);
    c.list(at + ".animation", a.animation, b.animation,
           [&](const std::string& n, const tmx::AnimationFrame& x, const tmx::AnimationFrame& y) {
               c.field(n + ".tileId", x.tileId, y.tileId);
               c.field(n + ".durationMs", x.durationMs, y.durationMs);
           });
    image(c, at + ".image", a.image, b.image);
    c.list(at + ".collision", a.collision, b.collision,
           [&](const std::string& n, const tmx::Object& x, const tmx::Object& y) {
               object(c, n, x, y);
           });
}

void tileset(Compare& c, const std::string& at, const tmx::Tileset& a, const tmx::Tileset& b) {
    c.field(at + ".firstGid", a.firstGid, b.firstGid);
    c.field(at + ".name", a.name, b.name);
    // The sourceFile counts, so two tilesets with the same content but a different value here are
    // reported as different.
    c.field(at + ".sourceFile", a.sourceFile, b.sourceFile);
    c.field(at + ".tileWidth", a.tileWidth, b.tileWidth);
    c.field(at + ".tileHeight", a.tileHeight, b.tileHeight);
    c.field(at + ".spacing", a.spacing, b.spacing);
    c.field(at + ".margin", a.margin, b.margin);
    c.field(at + ".tileCount", a.tileCount, b.tileCount);
    c.field(at + ".columns", a.columns, b.columns);
    c.field(at + ".tileOffsetX", a.tileOffsetX, b.tileOffsetX);
    c.field(at + ".tileOffsetY", a.tileOffsetY, b.tileOffsetY);
    c.field(at + ".imageCollection", a.imageCollection, b.imageCollection);
    image(c, at + ".image", a.image, b.image);
    // Tiles are paired by their place in the list and not by id; if one side lacks an entry, the
    // lines for ".id" show where the pairs went out of step.
    c.list(at + ".tiles", a.tiles, b.tiles,
           [&](const std::string& n, const tmx::TileInfo& x, const tmx::TileInfo& y) {
               tile(c, n, x, y);
           });
    properties(c, at, a.properties, b.properties);
}

// Compares the cells, objects and image of a layer whatever its kind, so the parts that do not
// belong to the kind must match as well.
void layer(Compare& c, const std::string& at, const tmx::Layer& a, const tmx::Layer& b) {
    // The cast gives the stream a number to print.
    c.field(at + ".kind", static_cast<int>(a.kind), static_cast<int>(b.kind));
    c.field(at + ".name", a.name, b.name);
    c.field(at + ".visible", a.visible, b.visible);
    c.field(at + ".offsetX", a.offsetX, b.offsetX);
    c.field(at + ".offsetY", a.offsetY, b.offsetY);
    c.field(at + ".parallaxX", a.parallaxX, b.parallaxX);
    c.field(at + ".parallaxY", a.parallaxY, b.parallaxY);
    c.field(at + ".opacity", a.opacity, b.opacity);
    c.field(at + ".tint", a.tint, b.tint);
    properties(c, at, a.properties, b.properties);
    // The cells are compared as a whole: one line for the first that differs.
    const std::vector<std::uint32_t>& x = a.tiles.gids;
    const std::vector<std::uint32_t>& y = b.tiles.gids;
    c.field(at + ".tiles.gids.size", x.size(), y.size());
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        if (x[i] == y[i]) continue;
        // The gids are compared with their flip bits, so a tile that is only mirrored counts:
        // 2147483650 vs 2.
        c.field(at + ".tiles.gids[" + std::to_string(i) + "]", x[i], y[i]);
        // Keeps a layer that differs throughout from filling the report with a line per cell.
        break;
    }
    c.field(at + ".objects.drawTopDown", a.objects.drawTopDown, b.objects.drawTopDown);
    c.list(at + ".objects", a.objects.objects, b.objects.objects,
           [&](const std::string& n, const tmx::Object& p, const tmx::Object& q) {
               object(c, n, p, q);
           });
    image(c, at + ".image.image", a.image.image, b.image.image);
    c.field(at + ".image.repeatX", a.image.repeatX, b.image.repeatX);
    c.field(at + ".image.repeatY", a.image.repeatY, b.image.repeatY);
}

}  // namespace

// Goes on after a difference in size, since list and the loop over the cells stop at the shorter
// side. An empty result means that no compared field differs.
std::vector<std::string> mapDifferences(const tmx::Map& a, const tmx::Map& b) {
    std::vector<std::string> out;
    Compare c(out);
    c.field("width", a.width, b.width);
    c.field("height", a.height, b.height);
    c.field("tileWidth", a.tileWidth, b.tileWidth);
    c.field("tileHeight", a.tileHeight, b.tileHeight);
    c.field("hasBackground", a.hasBackground, b.hasBackground);
    c.field("background", a.background, b.background);
    c.field("parallaxOriginX", a.parallaxOriginX, b.parallaxOriginX);
    c.field("parallaxOriginY", a.parallaxOriginY, b.parallaxOriginY);
    c.field("originX", a.originX, b.originX);
    c.field("originY", a.originY, b.originY);
    properties(c, "map", a.properties, b.properties);
    c.list("tilesets", a.tilesets, b.tilesets,
           [&](const std::string& n, const tmx::Tileset& x, const tmx::Tileset& y) {
               tileset(c, n, x, y);
           });
    c.list(
        "layers", a.layers, b.layers,
        [&](const std::string& n, const tmx::Layer& x, const tmx::Layer& y) { layer(c, n, x, y); });
    // The map's own file is its path; the rest must be the same files in the same order.
    const auto others = [](const tmx::Map& m) {
        // For a.tmx using t.tsx and b.tmx using t.tsx, both lists come out as just t.tsx and
        // agree.
        std::vector<std::string> files;
        for (const std::string& f : m.files)
            if (f != m.path) files.push_back(f);
        return files;
    };
    c.list("files", others(a), others(b),
           [&](const std::string& n, const std::string& x, const std::string& y) {
               c.field(n, x, y);
           });
    // The filter above hides where the map stood in its list, so this compares it separately. The
    // empty check comes first because files[0] needs an element. Only a disagreement is reported:
    // if the answer is no on both sides, no line is added.
    c.field("files[0] is the map", !a.files.empty() && a.files[0] == a.path,
            !b.files.empty() && b.files[0] == b.path);
    return out;
}

// Ends each line with a newline, the last one too; no lines give an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

}  // namespace tmxtest
