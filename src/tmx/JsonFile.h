#pragma once
// One parsed JSON file (a .tmj map, a .tsj tileset or a .tj template) with what
// its errors need: the path, and the text, so that a refused value's line can be
// found when, and only when, something is wrong with it (see JsonLocator).
#include <nlohmann/json.hpp>
#include <string>

#include "tmx/LayerReader.h"
#include "tmx/TmxReader.h"

namespace tmx {

class JsonValue;

class JsonFile {
  public:
    // The deepest nesting of arrays and objects a file may have: room for groups
    // at LayerReader::MAX_GROUP_DEPTH (two levels each) and what a layer holds.
    // Checked on the text before it is parsed, so that no input nests the parser,
    // or anything that walks its result, without bound.
    static constexpr int MAX_DEPTH = 2 * LayerReader::MAX_GROUP_DEPTH + 32;
    // The most values (numbers, strings, arrays, objects...) a file may hold: the
    // cells of the largest map tavo plays and room for all else it may hold. The
    // parsed document takes some 16 bytes a value however short its text ("0,"),
    // so the bound, checked on the text, keeps it below a gigabyte.
    static constexpr std::int64_t MAX_VALUES = TmxReader::MAX_TOTAL_CELLS + (std::int64_t{1} << 23);

    // True for the names Tiled gives its JSON files: .tmj, .tsj, .tj and .json.
    static bool isJsonPath(const std::string& path);

    // Parses `text`; throws a ReadFault with the parser's description and the line
    // on a JSON error, on nesting deeper than MAX_DEPTH, or on more than MAX_VALUES
    // values.
    JsonFile(std::string path, std::string text);
    JsonFile(const JsonFile&) = delete;
    JsonFile& operator=(const JsonFile&) = delete;

    const std::string& path() const { return filePath; }
    // The folder that paths inside this file are relative to.
    const std::string& folder() const { return fileFolder; }
    JsonValue root() const;

    // Refuses the value at `pointer` ("/layers/2/data"; "" for the whole file): the
    // message gives its line when it can be found, and the pointer.
    [[noreturn]] void fail(const std::string& pointer, const std::string& what) const;

  private:
    void checkShape() const;
    void parse();
    int lineAt(std::size_t offset) const;

    std::string filePath;
    std::string fileFolder;
    std::string text;
    nlohmann::json document;
};

}  // namespace tmx
