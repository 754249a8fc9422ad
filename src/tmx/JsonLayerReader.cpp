#include "tmx/JsonLayerReader.h"

#include "tmx/JsonLayerData.h"
#include "tmx/JsonObjectReader.h"
#include "tmx/JsonPropertyReader.h"
#include "tmx/LayerReader.h"
#include "tmx/TmxReader.h"

namespace tmx {

namespace {

// The "type" of a layer, or "" when it has none or it is not a string (the
// layer's own read refuses that).
const std::string& typeOf(const nlohmann::json& layer) {
    static const std::string none;
    if (!layer.is_object()) return none;
    const auto it = layer.find("type");
    return it != layer.end() && it->is_string() ? it->get_ref<const std::string&>() : none;
}

}  // namespace

void JsonLayerReader::checkTotalCells(const JsonValue& list) const {
    // Every tile layer has the map's size (readTileLayer refuses others).
    const std::int64_t layers = countTileLayers(list.raw(), 0);
    const std::int64_t cells = layers * map.width * map.height;
    if (cells > TmxReader::MAX_TOTAL_CELLS) {
        list.fail(std::to_string(layers) + " tile layers of " + std::to_string(map.width) + "x" +
                  std::to_string(map.height) + " hold " + std::to_string(cells) +
                  " cells, more than the " + std::to_string(TmxReader::MAX_TOTAL_CELLS) +
                  " this engine plays");
    }
}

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

void JsonLayerReader::readList(const JsonValue& list, bool visible, int depth) {
    for (std::size_t i = 0; i < list.size(); ++i) readOne(list.element(i), visible, depth);
}

void JsonLayerReader::readOne(const JsonValue& element, bool visible, int depth) {
    element.requireObject("a layer");
    const std::string type = element.text("type");
    if (type == "tilelayer") return readTileLayer(element, startLayer(element, visible));
    if (type == "objectgroup") return readObjectLayer(element, startLayer(element, visible));
    if (type == "imagelayer") return;  // not drawn: as the XML reader
    if (type != "group") {
        element.member("type").fail("\"" + type +
                                    "\" is not a layer type; expected tilelayer, objectgroup, "
                                    "imagelayer or group");
    }
    if (depth == LayerReader::MAX_GROUP_DEPTH) {
        element.fail("layer groups nest deeper than " +
                     std::to_string(LayerReader::MAX_GROUP_DEPTH) + " levels");
    }
    const bool shown = visible && element.flag("visible", true);
    if (element.has("layers")) readList(element.array("layers"), shown, depth + 1);
}

Layer JsonLayerReader::startLayer(const JsonValue& element, bool visible) const {
    Layer layer;
    layer.name = element.text("name");
    layer.visible = element.flag("visible", true) && visible;
    layer.properties = JsonPropertyReader::read(element);
    return layer;
}

void JsonLayerReader::readTileLayer(const JsonValue& element, Layer layer) {
    layer.kind = Layer::Kind::Tiles;
    if (element.has("chunks")) {
        element.member("chunks").fail("layer '" + layer.name +
                                      "' is stored in chunks as in an infinite map; infinite "
                                      "maps are not supported");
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
    checkGids(data, layer);
    map.layers.push_back(std::move(layer));
}

void JsonLayerReader::checkGids(const JsonValue& data, const Layer& layer) {
    const std::vector<std::uint32_t>& cells = layer.tiles.gids;
    const std::size_t i = gids.firstMisfit(cells.data(), 0, cells.size());
    if (i == cells.size()) return;
    const std::size_t x = i % static_cast<std::size_t>(map.width);
    const std::size_t y = i / static_cast<std::size_t>(map.width);
    const std::string where = "layer '" + layer.name + "', cell (" + std::to_string(x) + ", " +
                              std::to_string(y) + "): " + gids.whyNot(cells[i]);
    // An array's cell has a place of its own in the text; a base64 string's has not.
    if (data.raw().is_array()) data.element(i).fail(where);
    data.fail(where);
}

void JsonLayerReader::readObjectLayer(const JsonValue& element, Layer layer) {
    layer.kind = Layer::Kind::Objects;
    layer.objects = JsonObjectReader::read(element, objectsRead);
    objectsRead += static_cast<std::int64_t>(layer.objects.objects.size());
    for (std::size_t i = 0; i < layer.objects.objects.size(); ++i) {
        const Object& object = layer.objects.objects[i];
        if (!gids.fits(object.gid)) {
            element.array("objects").element(i).member("gid").fail(
                "object " + std::to_string(object.id) + " in layer '" + layer.name +
                "': " + gids.whyNot(object.gid));
        }
    }
    map.layers.push_back(std::move(layer));
}

}  // namespace tmx
