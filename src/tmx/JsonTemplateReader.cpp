/*
 * Reads one template file into an ObjectTemplate: its path, its tileset if it names one, and its
 * object. The file's type is checked first, so a map or tileset given by mistake is refused before
 * a tileset is loaded for it.
 */
#include "tmx/JsonTemplateReader.h"

#include "tmx/JsonFile.h"
#include "tmx/JsonObjectReader.h"
#include "tmx/PathJoin.h"
#include "tmx/TilesetReader.h"

namespace tmx {

ObjectTemplate JsonTemplateReader::read(const JsonValue& root, TilesetFiles& tilesets) {
    root.requireObject("a template file");
    const std::string type = root.text("type", "template");
    // An absent "type" passes as "template", so the member exists whenever this line asks for it.
    if (type != "template") root.member("type").fail("this is a " + type + " file, not a template");
    ObjectTemplate out;
    out.path = root.source().path();
    if (root.has("tileset")) readTileset(root.object("tileset"), tilesets, out);
    std::uint32_t sets = 0;
    out.object = JsonObjectReader::readOne(root.object("object"), sets);
    return out;
}

void JsonTemplateReader::readTileset(const JsonValue& element, TilesetFiles& tilesets,
                                     ObjectTemplate& out) {
    const std::uint32_t firstGid =
        static_cast<std::uint32_t>(element.required("firstgid", 1, GID_MASK));
    if (!element.has("source"))
        element.fail("a template's tileset must be a file of its own (source)");
    const JsonValue source = element.member("source");
    out.tileset =
        tilesets.load(source, PathJoin::resolve(element.source().folder(), element.text("source")));
    // The fault is placed at "source" in the template, the member that chose the tileset.
    if (out.tileset.tileCount == TilesetReader::COUNT_UNKNOWN) {
        source.fail("tileset '" + out.tileset.name +
                    "' gives neither its tile count nor its picture's size");
    }
    // Set only after the load, because assigning the loaded tileset replaces the whole struct, its
    // firstGid included.
    out.tileset.firstGid = firstGid;
    out.hasTileset = true;
}

}  // namespace tmx
