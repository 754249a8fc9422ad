#include "tmx/LayerReader.h"

#include <cstring>

#include "tmx/Attributes.h"
#include "tmx/LayerData.h"
#include "tmx/ObjectReader.h"
#include "tmx/PropertyReader.h"
#include "tmx/TmxReader.h"

namespace tmx {

void LayerReader::checkTotalCells(pugi::xml_node root) const {
    // Every tile layer has the map's size (readTileLayer refuses others).
    const std::int64_t layers = countTileLayers(root, 0);
    const std::int64_t cells = layers * map.width * map.height;
    if (cells > TmxReader::MAX_TOTAL_CELLS) {
        file.fail(root, std::to_string(layers) + " tile layers of " + std::to_string(map.width) +
                            "x" + std::to_string(map.height) + " hold " + std::to_string(cells) +
                            " cells, more than the " + std::to_string(TmxReader::MAX_TOTAL_CELLS) +
                            " this engine plays");
    }
}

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

void LayerReader::readChildren(pugi::xml_node parent, bool visible, int depth) {
    for (pugi::xml_node child : parent.children()) {
        const char* name = child.name();
        if (std::strcmp(name, "layer") == 0) {
            readTileLayer(child, visible);
        } else if (std::strcmp(name, "objectgroup") == 0) {
            readObjectLayer(child, visible);
        } else if (std::strcmp(name, "group") == 0) {
            if (depth == MAX_GROUP_DEPTH) {
                file.fail(child, "layer groups nest deeper than " +
                                     std::to_string(MAX_GROUP_DEPTH) + " levels");
            }
            const bool shown = visible && Attributes(file, child).flag("visible", true);
            readChildren(child, shown, depth + 1);
        }
    }
}

Layer LayerReader::startLayer(pugi::xml_node element, bool visible) const {
    const Attributes a(file, element);
    Layer layer;
    layer.name = a.text("name");
    layer.visible = a.flag("visible", true) && visible;
    layer.properties = PropertyReader::read(file, element);
    return layer;
}

void LayerReader::readTileLayer(pugi::xml_node element, bool visible) {
    const Attributes a(file, element);
    Layer layer = startLayer(element, visible);
    layer.kind = Layer::Kind::Tiles;
    // Tiled writes each layer at the map's size; a layer of another size has no
    // place on the map's grid.
    const std::int64_t w = a.integer("width", map.width, 1, TmxReader::MAX_SIDE);
    const std::int64_t h = a.integer("height", map.height, 1, TmxReader::MAX_SIDE);
    if (w != map.width || h != map.height) {
        a.fail("layer '" + layer.name + "' is " + std::to_string(w) + "x" + std::to_string(h) +
               " cells but the map is " + std::to_string(map.width) + "x" +
               std::to_string(map.height));
    }
    const pugi::xml_node data = element.child("data");
    if (!data) a.fail("layer '" + layer.name + "' has no <data>");
    layer.tiles.gids = LayerData::read(file, data, static_cast<std::size_t>(w * h), layer.name);
    checkGids(data, layer);
    map.layers.push_back(std::move(layer));
}

void LayerReader::checkGids(pugi::xml_node data, const Layer& layer) {
    const std::vector<std::uint32_t>& cells = layer.tiles.gids;
    const std::size_t i = gids.firstMisfit(cells.data(), 0, cells.size());
    if (i < cells.size()) {
        const std::size_t x = i % static_cast<std::size_t>(map.width);
        const std::size_t y = i / static_cast<std::size_t>(map.width);
        file.fail(data, "layer '" + layer.name + "', cell (" + std::to_string(x) + ", " +
                            std::to_string(y) + "): " + gids.whyNot(cells[i]));
    }
}

void LayerReader::readObjectLayer(pugi::xml_node element, bool visible) {
    Layer layer = startLayer(element, visible);
    layer.kind = Layer::Kind::Objects;
    layer.objects = ObjectReader::read(file, element, objectsRead);
    objectsRead += static_cast<std::int64_t>(layer.objects.objects.size());
    pugi::xml_node objectElement = element.child("object");
    for (const Object& object : layer.objects.objects) {
        if (!gids.fits(object.gid)) {
            file.fail(objectElement, "object " + std::to_string(object.id) + " in layer '" +
                                         layer.name + "': " + gids.whyNot(object.gid));
        }
        objectElement = objectElement.next_sibling("object");
    }
    map.layers.push_back(std::move(layer));
}

}  // namespace tmx
