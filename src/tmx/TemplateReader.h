#pragma once
// The template files (.tx) the objects of one map are made from, each read once:
// <template> with an optional <tileset firstgid source> and one <object>. The
// path in an object's `template` attribute is relative to the file that holds the
// object. What a template gives its objects is TemplateMerge's work.
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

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
    // The template files read, in the order first met.
    const std::vector<std::string>& paths() const { return order; }

  private:
    ObjectTemplate readFile(const XmlFile& tx);

    const TmxReader::FileLoader& loader;
    TilesetFiles& tilesets;
    std::map<std::string, std::unique_ptr<ObjectTemplate>> read;  // by path
    std::vector<std::string> order;
};

}  // namespace tmx
