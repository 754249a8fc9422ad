#pragma once
// The template files (.tx, or .tj in JSON) the objects of one map are made from, each read once:
// <template> with an optional <tileset firstgid source> and one <object>. The
// path in an object's `template` attribute is relative to the file that holds the
// object. What a template gives its objects is TemplateMerge's work.
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "tmx/JsonValue.h"
#include "tmx/TemplateMerge.h"
#include "tmx/TilesetFiles.h"
#include "tmx/XmlFile.h"

namespace tmx {

class TemplateReader {
  public:
    // The most distinct templates one map may use: a template is a file read
    // and kept while the map is read; maps use a handful.
    static constexpr std::int64_t MAX_TEMPLATES = 1024;

    // Borrows both for the life of this object.
    TemplateReader(const TmxReader::FileLoader& loader, TilesetFiles& tilesets)
        : loader(loader), tilesets(tilesets) {}

    // The template named by `object`'s `template` attribute in `file`.
    const ObjectTemplate& get(const XmlFile& file, pugi::xml_node object);
    // The template named by the "template" member of `object` in a JSON file.
    const ObjectTemplate& get(const JsonValue& object);
    // The template files read, in the order first met.
    const std::vector<std::string>& paths() const { return order; }

  private:
    // `asking` is an Attributes or a JsonValue: the object, in its file's form.
    template <typename Asking>
    const ObjectTemplate& getFor(const Asking& asking, const std::string& path) {
        const auto known = read.find(path);
        if (known != read.end()) return *known->second;
        if (static_cast<std::int64_t>(read.size()) == MAX_TEMPLATES)
            asking.fail("the map uses more than " + std::to_string(MAX_TEMPLATES) + " templates");
        std::string text;
        if (!loader(path, text)) asking.fail("cannot read the template file '" + path + "'");
        auto made = std::make_unique<ObjectTemplate>(readAny(path, std::move(text)));
        order.push_back(path);
        return *read.emplace(path, std::move(made)).first->second;
    }
    // A .tj or .json template is read as JSON, any other as a .tx.
    ObjectTemplate readAny(const std::string& path, std::string text);
    ObjectTemplate readFile(const XmlFile& tx);

    const TmxReader::FileLoader& loader;
    TilesetFiles& tilesets;
    std::map<std::string, std::unique_ptr<ObjectTemplate>> read;  // by path
    std::vector<std::string> order;
};

}  // namespace tmx
