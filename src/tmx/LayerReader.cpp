/*
 * Walks the layer elements in document order and appends one Layer to the map for each, dissolving
 * groups on the way. The walk hands each element to the reader for its kind, which starts from a
 * layer with the common fields filled in and passes the result to addLayer. The map's size and
 * tilesets must be set before the walk, because cell counts and GIDs are checked against them. The
 * object and chunk totals run on from layer to layer, so one instance serves one walk over one
 * map.
 */
#include "tmx/LayerReader.h"

#include <cstring>

#include "tmx/Attributes.h"
#include "tmx/Colour.h"
#include "tmx/ImageReader.h"
#include "tmx/LayerData.h"
#include "tmx/ObjectReader.h"
#include "tmx/PropertyReader.h"
#include "tmx/TmxReader.h"

namespace tmx {

void LayerReader::checkTotalCells(pugi::xml_node root) const {
    // Every tile layer has the map's size (readTileLayer refuses others).
    const std::int64_t layers = countTileLayers(root, 0);
    // The layer count is 64-bit and comes first, so the whole product is computed in 64 bits.
    // Three layers on a 100x50 map give 15000 cells.
    const std::int64_t cells = layers * map.width * map.height;
    if (cells > TmxReader::MAX_TOTAL_CELLS) {
        file.fail(root, std::to_string(layers) + " tile layers of " + std::to_string(map.width) +
                            "x" + std::to_string(map.height) + " hold " + std::to_string(cells) +
                            " cells, more than the " + std::to_string(TmxReader::MAX_TOTAL_CELLS) +
                            " this engine plays");
    }
}

// Counts by element name alone, without looking at a layer's own size or data, so it costs no cell
// storage. The depth test has to match the one in readChildren; if it stopped earlier, layers in
// deep groups would be read without having been counted.
std::int64_t LayerReader::countTileLayers(pugi::xml_node parent, int depth) {
    std::int64_t count = 0;
    for (pugi::xml_node child : parent.children()) {
        if (std::strcmp(child.name(), "layer") == 0) ++count;
        // Deeper groups are refused by readChildren before they are read.
        if (std::strcmp(child.name(), "group") == 0 && depth < MAX_GROUP_DEPTH)
            count += countTileLayers(child, depth + 1);
    }
    return count;
}

// `outer` is the combined look of the groups around `parent`. Elements with other names are passed
// over, since a map also holds tilesets and properties among its children.
void LayerReader::readChildren(pugi::xml_node parent, const LayerLook& outer, int depth) {
    for (pugi::xml_node child : parent.children()) {
        const char* name = child.name();
        if (std::strcmp(name, "layer") == 0) {
            readTileLayer(child, outer);
        } else if (std::strcmp(name, "objectgroup") == 0) {
            readObjectLayer(child, outer);
        } else if (std::strcmp(name, "imagelayer") == 0) {
            readImageLayer(child, outer);
        } else if (std::strcmp(name, "group") == 0) {
            // The map's own children are at depth 0, so 64 nested groups are entered and a group
            // inside the 64th is refused.
            if (depth == MAX_GROUP_DEPTH) {
                file.fail(child, "layer groups nest deeper than " +
                                     std::to_string(MAX_GROUP_DEPTH) + " levels");
            }
            // The group's look is folded in once here and handed down, so a layer several groups
            // deep receives the effect of all of them without knowing its ancestors.
            readChildren(child, GroupFold::fold(outer, readLook(child)), depth + 1);
        }
    }
}

// A layer's or group's own look, each number finite and within its range.
LayerLook LayerReader::readLook(pugi::xml_node element) const {
    const Attributes a(file, element);
    const std::int64_t far = ObjectReader::MAX_COORDINATE;
    LayerLook look;
    look.visible = a.flag("visible", true);
    look.offsetX = a.real("offsetx", 0, far);
    look.offsetY = a.real("offsety", 0, far);
    look.parallaxX = a.real("parallaxx", 1, far);
    look.parallaxY = a.real("parallaxy", 1, far);
    look.opacity = a.real("opacity", 1, 1);
    // The limit given to real does not exclude negative values, which offsets need as well, so the
    // lower end of opacity is checked separately.
    if (look.opacity < 0)
        a.fail(a.elementName() + " attribute opacity=\"" + a.text("opacity") +
               "\" is not a number from 0 to 1");
    // Without the attribute, look.tint keeps the value LayerLook gives it.
    if (a.has("tintcolor") && !Colour::parse(a.text("tintcolor"), look.tint)) {
        a.fail(a.elementName() + " attribute tintcolor=\"" + a.text("tintcolor") +
               "\" is not a colour like #rrggbb or #aarrggbb");
    }
    return look;
}

// Fills what the layer kinds have in common: name, properties and the look folded with that of the
// groups around it. The caller still has to set the kind and the content.
Layer LayerReader::startLayer(pugi::xml_node element, const LayerLook& outer) const {
    const Attributes a(file, element);
    Layer layer;
    layer.name = a.text("name");
    GroupFold::apply(GroupFold::fold(outer, readLook(element)), layer);
    layer.properties = PropertyReader::read(file, element);
    return layer;
}

// For an infinite map both lists grow together, so layerChunks[i] belongs to map.layers[i]. Object
// and image layers add an empty list to keep the indices aligned.
void LayerReader::addLayer(Layer layer, std::vector<Chunk> chunks) {
    map.layers.push_back(std::move(layer));
    if (infinite) layerChunks.push_back(std::move(chunks));
}

void LayerReader::readTileLayer(pugi::xml_node element, const LayerLook& outer) {
    const Attributes a(file, element);
    Layer layer = startLayer(element, outer);
    layer.kind = Layer::Kind::Tiles;
    const pugi::xml_node data = element.child("data");
    // The layer is added before its chunks are read because readChunks appends to the last entry
    // of layerChunks. A layer without <data> simply keeps an empty list, and its own width and
    // height are not consulted.
    if (infinite) {
        std::vector<Chunk> none;
        addLayer(std::move(layer), std::move(none));
        if (data) readChunks(data, map.layers.back());
        return;
    }
    // Tiled writes each layer at the map's size; a layer of another size has no
    // place on the map's grid.
    const std::int64_t w = a.integer("width", map.width, 1, TmxReader::MAX_SIDE);
    const std::int64_t h = a.integer("height", map.height, 1, TmxReader::MAX_SIDE);
    if (w != map.width || h != map.height) {
        a.fail("layer '" + layer.name + "' is " + std::to_string(w) + "x" + std::to_string(h) +
               " cells but the map is " + std::to_string(map.width) + "x" +
               std::to_string(map.height));
    }
    if (!data) a.fail("layer '" + layer.name + "' has no <data>");
    // Caught before decoding, so that the error names the real cause instead of a wrong number of
    // cells.
    if (data.child("chunk")) {
        file.fail(data, "layer '" + layer.name +
                            "' is stored in chunks, but the map is not infinite (infinite=\"1\")");
    }
    // Here w and h equal the map's sides, whose product readHeader has already limited, so the
    // size of this allocation is bounded.
    layer.tiles.gids =
        LayerData::read(file, data, data, static_cast<std::size_t>(w * h), layer.name);
    checkGids(data, layer.tiles.gids, 0, 0, w, layer.name);
    addLayer(std::move(layer));
}

// Each chunk is bounded before its cells are read: a side of at most MAX_SIDE,
// all chunks of the map together at most MAX_TOTAL_CELLS cells.
void LayerReader::readChunks(pugi::xml_node data, const Layer& layer) {
    std::vector<Chunk>& chunks = layerChunks.back();
    const std::int64_t far = ObjectReader::MAX_COORDINATE;
    for (pugi::xml_node element : data.children("chunk")) {
        const Attributes a(file, element);
        Chunk c;
        c.x = static_cast<std::int32_t>(a.required("x", -far, far));
        c.y = static_cast<std::int32_t>(a.required("y", -far, far));
        c.width = static_cast<std::int32_t>(a.required("width", 1, TmxReader::MAX_SIDE));
        c.height = static_cast<std::int32_t>(a.required("height", 1, TmxReader::MAX_SIDE));
        const std::int64_t cells = std::int64_t{c.width} * c.height;
        // The running total covers the chunks of all layers and is tested before LayerData::read
        // allocates this chunk's cells.
        chunkCells += cells;
        if (chunkCells > TmxReader::MAX_TOTAL_CELLS) {
            a.fail("the map's chunks hold more than " + std::to_string(TmxReader::MAX_TOTAL_CELLS) +
                   " cells, the most this engine plays");
        }
        // The encoding comes from <data>, the cells from the <chunk>.
        c.gids = LayerData::read(file, data, element, static_cast<std::size_t>(cells), layer.name);
        checkGids(element, c.gids, c.x, c.y, c.width, layer.name);
        chunks.push_back(std::move(c));
    }
}

// Cells are named as the editor numbers them (a chunk's by its own place).
void LayerReader::checkGids(pugi::xml_node at, const std::vector<std::uint32_t>& cells,
                            std::int64_t left, std::int64_t top, std::int64_t width,
                            const std::string& layer) {
    const std::size_t i = gids.firstMisfit(cells.data(), 0, cells.size());
    if (i < cells.size()) {
        // The index runs row by row. In a chunk 10 wide at (16, -16), index 23 is column 3 of row
        // 2, so the error names cell (19, -14).
        const std::int64_t x = left + static_cast<std::int64_t>(i) % width;
        const std::int64_t y = top + static_cast<std::int64_t>(i) / width;
        file.fail(at, "layer '" + layer + "', cell (" + std::to_string(x) + ", " +
                          std::to_string(y) + "): " + gids.whyNot(cells[i]));
    }
}

void LayerReader::readObjectLayer(pugi::xml_node element, const LayerLook& outer) {
    const Attributes a(file, element);
    Layer layer = startLayer(element, outer);
    layer.kind = Layer::Kind::Objects;
    const std::string order = a.text("draworder", "topdown");
    if (order != "topdown" && order != "index")
        a.fail("<objectgroup> attribute draworder=\"" + order + "\" is neither topdown nor index");
    std::vector<std::uint32_t> sets;
    // Passing the number of objects read so far makes the limit apply to the whole map. `sets`
    // receives one entry per object, in the same order as the objects.
    layer.objects = ObjectReader::read(file, element, objectsRead, "the map holds", &sets);
    layer.objects.drawTopDown = order == "topdown";
    objectsRead += static_cast<std::int64_t>(layer.objects.objects.size());
    // Has to happen while the layer is still held here, as addLayer moves it away.
    mergeTemplates(element, layer, sets);
    addLayer(std::move(layer));
}

// Each object with a template takes what it does not set itself; then every
// tile object's GID must name a tile.
void LayerReader::mergeTemplates(pugi::xml_node group, Layer& layer,
                                 const std::vector<std::uint32_t>& sets) {
    // ObjectReader stores one object per <object> child in document order, so this element,
    // objects[i] and sets[i] describe the same object. The element must advance on each pass, or
    // templates and errors would land on the wrong one.
    pugi::xml_node element = group.child("object");
    for (std::size_t i = 0; i < layer.objects.objects.size(); ++i) {
        Object& object = layer.objects.objects[i];
        std::string why;
        if (element.attribute("template") &&
            !TemplateMerge::apply(templates.get(file, element), sets[i], object, map, why))
            file.fail(element, "object " + std::to_string(object.id) + ": " + why);
        // Checked after the merge because the GID may have come from the template.
        if (!gids.fits(object.gid)) {
            file.fail(element, "object " + std::to_string(object.id) + " in layer '" + layer.name +
                                   "': " + gids.whyNot(object.gid));
        }
        element = element.next_sibling("object");
    }
}

void LayerReader::readImageLayer(pugi::xml_node element, const LayerLook& outer) {
    const Attributes a(file, element);
    Layer layer = startLayer(element, outer);
    layer.kind = Layer::Kind::Image;
    // The <image> is optional; without it the layer is still added, with its picture left at the
    // default.
    if (const pugi::xml_node image = element.child("image"))
        layer.image.image =
            ImageReader::read(file, image, "image layer '" + layer.name + "'", false);
    layer.image.repeatX = a.flag("repeatx", false);
    layer.image.repeatY = a.flag("repeaty", false);
    addLayer(std::move(layer));
}

}  // namespace tmx
