/*
 * Walks a map's layer list depth first and appends a Layer to the map for each layer that is not a
 * group; a group passes on only its folded look. readOne picks the reader by type, startLayer
 * fills what all kinds share, and addLayer stores the result. The counts of objects and chunk
 * cells run on through the whole walk, so one reader serves one map. For a finite map,
 * checkTotalCells has to come before readList, because the reading itself checks each tile layer's
 * size but not their sum.
 */
#include "tmx/JsonLayerReader.h"

#include "tmx/Colour.h"
#include "tmx/JsonImageReader.h"
#include "tmx/JsonLayerData.h"
#include "tmx/JsonObjectReader.h"
#include "tmx/JsonPropertyReader.h"
#include "tmx/LayerReader.h"
#include "tmx/ObjectReader.h"
#include "tmx/TmxReader.h"

namespace tmx {

namespace {

// The "type" of a layer, or "" when it has none or it is not a string (the
// layer's own read refuses that).
const std::string& typeOf(const nlohmann::json& layer) {
    // The function returns a reference, so the empty answer must outlive the call.
    static const std::string none;
    if (!layer.is_object()) return none;
    const auto it = layer.find("type");
    return it != layer.end() && it->is_string() ? it->get_ref<const std::string&>() : none;
}

}  // namespace

void JsonLayerReader::checkTotalCells(const JsonValue& list) const {
    // Every tile layer has the map's size (readTileLayer refuses others).
    const std::int64_t layers = countTileLayers(list.raw(), 0);
    // layers is 64 bits wide and comes first, so the whole product is computed in 64 bits. Three
    // tile layers on a 200x100 map make 60000 cells.
    const std::int64_t cells = layers * map.width * map.height;
    if (cells > TmxReader::MAX_TOTAL_CELLS) {
        list.fail(std::to_string(layers) + " tile layers of " + std::to_string(map.width) + "x" +
                  std::to_string(map.height) + " hold " + std::to_string(cells) +
                  " cells, more than the " + std::to_string(TmxReader::MAX_TOTAL_CELLS) +
                  " this engine plays");
    }
}

// Works on the raw JSON and counts anything malformed as nothing instead of refusing it. The test
// for "layers" comes before the lookup because operator[] on a const object requires the key to
// exist.
std::int64_t JsonLayerReader::countTileLayers(const nlohmann::json& list, int depth) {
    std::int64_t count = 0;
    if (!list.is_array()) return 0;
    for (const nlohmann::json& layer : list) {
        const std::string& type = typeOf(layer);
        if (type == "tilelayer") ++count;
        // Deeper groups are refused by readOne before they are read.
        if (type == "group" && depth < LayerReader::MAX_GROUP_DEPTH && layer.contains("layers"))
            count += countTileLayers(layer["layers"], depth + 1);
    }
    return count;
}

void JsonLayerReader::readList(const JsonValue& list, const LayerLook& outer, int depth) {
    // List order becomes the order of map.layers, with a group's layers standing where the group
    // stood.
    for (std::size_t i = 0; i < list.size(); ++i) readOne(list.element(i), outer, depth);
}

void JsonLayerReader::readOne(const JsonValue& element, const LayerLook& outer, int depth) {
    element.requireObject("a layer");
    const std::string type = element.text("type");
    if (type == "tilelayer") return readTileLayer(element, startLayer(element, outer));
    if (type == "objectgroup") return readObjectLayer(element, startLayer(element, outer));
    if (type == "imagelayer") return readImageLayer(element, startLayer(element, outer));
    if (type != "group") {
        element.member("type").fail("\"" + type +
                                    "\" is not a layer type; expected tilelayer, objectgroup, "
                                    "imagelayer or group");
    }
    // depth is the number of groups around this element, 0 in the map's own list. A group at
    // MAX_GROUP_DEPTH - 1 is still read and its children get MAX_GROUP_DEPTH, where a further
    // group is refused. countTileLayers stops at the same depth, so each tile layer that gets read
    // has been counted.
    if (depth == LayerReader::MAX_GROUP_DEPTH) {
        element.fail("layer groups nest deeper than " +
                     std::to_string(LayerReader::MAX_GROUP_DEPTH) + " levels");
    }
    // The group's look is read, and so checked, even when it has no "layers" and adds nothing to
    // the map.
    const LayerLook look = GroupFold::fold(outer, readLook(element));
    if (element.has("layers")) readList(element.array("layers"), look, depth + 1);
}

// A layer's or group's own look, each number finite and within its range.
LayerLook JsonLayerReader::readLook(const JsonValue& element) const {
    const std::int64_t far = ObjectReader::MAX_COORDINATE;
    LayerLook look;
    look.visible = element.flag("visible", true);
    look.offsetX = element.real("offsetx", 0, far);
    look.offsetY = element.real("offsety", 0, far);
    look.parallaxX = element.real("parallaxx", 1, far);
    look.parallaxY = element.real("parallaxy", 1, far);
    look.opacity = element.real("opacity", 1, 1);
    // The bound of 1 given to real() does not keep out negative numbers, so those are refused
    // here.
    if (look.opacity < 0) element.member("opacity").fail("is not a number from 0 to 1");
    const std::string tint = element.text("tintcolor");
    // parse writes straight into look.tint; without a tint the default of LayerLook stays.
    if (!tint.empty() && !Colour::parse(tint, look.tint)) {
        const JsonValue value = element.member("tintcolor");
        value.fail(value.shown() + " is not a colour like \"#rrggbb\" or \"#aarrggbb\"");
    }
    return look;
}

// Builds the part common to all kinds: the name, the look folded with that of the groups around
// it, and the properties. readOne calls it while passing arguments, so these are checked before
// any cells or objects are read.
Layer JsonLayerReader::startLayer(const JsonValue& element, const LayerLook& outer) const {
    Layer layer;
    layer.name = element.text("name");
    GroupFold::apply(GroupFold::fold(outer, readLook(element)), layer);
    layer.properties = JsonPropertyReader::read(element);
    return layer;
}

void JsonLayerReader::addLayer(Layer layer) {
    map.layers.push_back(std::move(layer));
    // On an infinite map object and image layers get an empty chunk list too, so that an index
    // into layerChunks is the same index into map.layers.
    if (infinite) layerChunks.emplace_back();
}

void JsonLayerReader::readTileLayer(const JsonValue& element, Layer layer) {
    layer.kind = Layer::Kind::Tiles;
    if (infinite) {
        // The name is copied because the next line moves the layer away. The layer is added before
        // its chunks are read since readChunks appends to layerChunks.back(), which must by then
        // be this layer's list. Without "chunks" that list stays empty.
        const std::string name = layer.name;
        addLayer(std::move(layer));
        if (element.has("chunks")) readChunks(element, name);
        return;
    }
    if (element.has("chunks")) {
        element.member("chunks").fail("layer '" + layer.name +
                                      "' is stored in chunks, but the map is not infinite");
    }
    // Tiled writes each layer at the map's size; a layer of another size has no
    // place on the map's grid.
    const std::int64_t w = element.integer("width", map.width, 1, TmxReader::MAX_SIDE);
    const std::int64_t h = element.integer("height", map.height, 1, TmxReader::MAX_SIDE);
    if (w != map.width || h != map.height) {
        element.fail("layer '" + layer.name + "' is " + std::to_string(w) + "x" +
                     std::to_string(h) + " cells but the map is " + std::to_string(map.width) +
                     "x" + std::to_string(map.height));
    }
    const JsonValue data = element.member("data");
    layer.tiles.gids =
        JsonLayerData::read(data, element.text("encoding", "csv"), element.text("compression"),
                            static_cast<std::size_t>(w * h));
    // data is kept as a JsonValue so that a GID that fits no tileset can be reported at its own
    // cell.
    checkGids(data, layer.tiles.gids, 0, 0, w, layer.name);
    addLayer(std::move(layer));
}

// Each chunk is bounded before its cells are read: a side of at most MAX_SIDE,
// all chunks of the map together at most MAX_TOTAL_CELLS cells.
void JsonLayerReader::readChunks(const JsonValue& element, const std::string& layer) {
    const JsonValue list = element.array("chunks");
    // Encoding and compression belong to the layer and hold for all its chunks.
    const std::string encoding = element.text("encoding", "csv");
    const std::string compression = element.text("compression");
    const std::int64_t far = ObjectReader::MAX_COORDINATE;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonValue chunk = list.element(i);
        chunk.requireObject("a chunk");
        Chunk c;
        // A chunk may lie left of or above the origin, so x and y may be negative, while each side
        // is at least 1, which checkGids needs to divide by the width.
        c.x = static_cast<std::int32_t>(chunk.required("x", -far, far));
        c.y = static_cast<std::int32_t>(chunk.required("y", -far, far));
        c.width = static_cast<std::int32_t>(chunk.required("width", 1, TmxReader::MAX_SIDE));
        c.height = static_cast<std::int32_t>(chunk.required("height", 1, TmxReader::MAX_SIDE));
        const std::int64_t cells = std::int64_t{c.width} * c.height;
        // A member, so chunks of earlier layers count as well: each 16x16 chunk adds 256. The sum
        // is tested before read() allocates this chunk's cells.
        chunkCells += cells;
        if (chunkCells > TmxReader::MAX_TOTAL_CELLS) {
            chunk.fail("the map's chunks hold more than " +
                       std::to_string(TmxReader::MAX_TOTAL_CELLS) +
                       " cells, the most this engine plays");
        }
        const JsonValue data = chunk.member("data");
        c.gids = JsonLayerData::read(data, encoding, compression, static_cast<std::size_t>(cells));
        checkGids(data, c.gids, c.x, c.y, c.width, layer);
        layerChunks.back().push_back(std::move(c));
    }
}

// Cells are named as the editor numbers them (a chunk's by its own place).
void JsonLayerReader::checkGids(const JsonValue& data, const std::vector<std::uint32_t>& cells,
                                std::int64_t left, std::int64_t top, std::int64_t width,
                                const std::string& layer) {
    // firstMisfit returns the number of cells when all of them fit.
    const std::size_t i = gids.firstMisfit(cells.data(), 0, cells.size());
    if (i == cells.size()) return;
    // Cells run row by row from the top left. Index 35 in a chunk 16 wide at (-16, 0) is column 3
    // of row 2, so the message names cell (-13, 2).
    const std::int64_t x = left + static_cast<std::int64_t>(i) % width;
    const std::int64_t y = top + static_cast<std::int64_t>(i) / width;
    const std::string what = "layer '" + layer + "', cell (" + std::to_string(x) + ", " +
                             std::to_string(y) + "): " + gids.whyNot(cells[i]);
    // An array's cell has a place of its own in the text; a base64 string's has not.
    if (data.raw().is_array()) data.element(i).fail(what);
    data.fail(what);
}

void JsonLayerReader::readObjectLayer(const JsonValue& element, Layer layer) {
    layer.kind = Layer::Kind::Objects;
    const std::string order = element.text("draworder", "topdown");
    if (order != "topdown" && order != "index")
        element.member("draworder").fail("\"" + order + "\" is neither topdown nor index");
    std::vector<std::uint32_t> sets;
    // The count so far goes in so that the reader can bound the objects of all layers together.
    // sets comes back for mergeTemplates, which looks up object i at sets[i].
    layer.objects = JsonObjectReader::read(element, objectsRead, "the map holds", &sets);
    // Set after the read, whose assignment replaces the whole of layer.objects.
    layer.objects.drawTopDown = order == "topdown";
    // After layers of 40 and 25 objects this stands at 65, and the next object layer starts from
    // there.
    objectsRead += static_cast<std::int64_t>(layer.objects.objects.size());
    // The "objects" array is asked for only when objects came out of it.
    if (!layer.objects.objects.empty()) mergeTemplates(element.array("objects"), layer, sets);
    addLayer(std::move(layer));
}

// Each object with a template takes what it does not set itself; then every
// tile object's GID must name a tile.
void JsonLayerReader::mergeTemplates(const JsonValue& list, Layer& layer,
                                     const std::vector<std::uint32_t>& sets) {
    // One index serves the objects read, the JSON list and sets, so all three must stay in file
    // order with nothing dropped. The object is a reference and is merged in place.
    for (std::size_t i = 0; i < layer.objects.objects.size(); ++i) {
        Object& object = layer.objects.objects[i];
        const JsonValue element = list.element(i);
        std::string why;
        // The template is fetched only for an object that names one; apply explains a failure in
        // why.
        if (element.has("template") &&
            !TemplateMerge::apply(templates.get(element), sets[i], object, map, why))
            element.fail("object " + std::to_string(object.id) + ": " + why);
        // Checked after the merge because the GID may have come from the template.
        if (!gids.fits(object.gid)) {
            element.fail("object " + std::to_string(object.id) + " in layer '" + layer.name +
                         "': " + gids.whyNot(object.gid));
        }
    }
}

void JsonLayerReader::readImageLayer(const JsonValue& element, Layer layer) {
    layer.kind = Layer::Kind::Image;
    // The name in the message was set by startLayer; false lets an image layer go without a
    // picture.
    layer.image.image = JsonImageReader::read(element, "image layer '" + layer.name + "'", false);
    layer.image.repeatX = element.flag("repeatx", false);
    layer.image.repeatY = element.flag("repeaty", false);
    addLayer(std::move(layer));
}

}  // namespace tmx
