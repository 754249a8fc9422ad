/*
 * Finds the template an object names and reads it on first use. Both get functions resolve the
 * path and go through getFor, so XML and JSON objects naming the same file share one entry.
 * readAny picks the format by the path, and readFile builds the template from XML, its tileset
 * loaded through the shared tilesets.
 */
#include "tmx/TemplateReader.h"

#include "tmx/Attributes.h"
#include "tmx/JsonFile.h"
#include "tmx/JsonTemplateReader.h"
#include "tmx/ObjectReader.h"
#include "tmx/PathJoin.h"
#include "tmx/TilesetReader.h"

namespace tmx {

const ObjectTemplate& TemplateReader::get(const XmlFile& file, pugi::xml_node object) {
    const Attributes a(file, object);
    return getFor(a, PathJoin::resolve(file.folder(), a.text("template")));
}

const ObjectTemplate& TemplateReader::get(const JsonValue& object) {
    const JsonValue name = object.member("template");
    return getFor(name, PathJoin::resolve(object.source().folder(), object.text("template")));
}

ObjectTemplate TemplateReader::readAny(const std::string& path, std::string text) {
    if (JsonFile::isJsonPath(path)) {
        const JsonFile tj(path, std::move(text));
        return JsonTemplateReader::read(tj.root(), tilesets);
    }
    const XmlFile tx(path, std::move(text));
    return readFile(tx);
}

ObjectTemplate TemplateReader::readFile(const XmlFile& tx) {
    const pugi::xml_node root = tx.root();
    if (std::string(root.name()) != "template")
        tx.fail(root, "expected a <template> element, found <" + std::string(root.name()) + ">");
    ObjectTemplate out;
    out.path = tx.path();
    if (const pugi::xml_node element = root.child("tileset")) {
        const Attributes a(tx, element);
        const std::uint32_t firstGid =
            static_cast<std::uint32_t>(a.required("firstgid", 1, GID_MASK));
        if (!a.has("source")) a.fail("a template's tileset must be a file of its own (source)");
        // load returns the kept tileset by reference; the assignment copies it, so the firstGid
        // set below stays this template's own.
        out.tileset = tilesets.load(a, PathJoin::resolve(tx.folder(), a.text("source")));
        // Without a count, TemplateMerge could not tell which GIDs the tileset covers.
        if (out.tileset.tileCount == TilesetReader::COUNT_UNKNOWN)
            a.fail("tileset '" + out.tileset.name +
                   "' gives neither its tile count nor its picture's size");
        out.tileset.firstGid = firstGid;
        out.hasTileset = true;
    }
    const pugi::xml_node object = root.child("object");
    if (!object) tx.fail(root, "the template holds no <object>");
    // readOne requires a mask to fill; it is dropped here, as apply uses the asking object's mask.
    std::uint32_t sets = 0;
    out.object = ObjectReader::readOne(tx, object, sets);
    return out;
}

}  // namespace tmx
