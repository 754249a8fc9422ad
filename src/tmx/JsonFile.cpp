#include "tmx/JsonFile.h"

#include <algorithm>

#include "json/JsonOutline.h"
#include "tmx/JsonLocator.h"
#include "tmx/JsonValue.h"
#include "tmx/PathJoin.h"
#include "tmx/ReadFault.h"

namespace tmx {

namespace {

bool endsWith(const std::string& text, const char* end) {
    const std::size_t size = std::char_traits<char>::length(end);
    return text.size() >= size && text.compare(text.size() - size, size, end) == 0;
}

// The parser's message without its own prefix and position ("[json.exception...]
// parse error at line 1, column 5: "), which the ReadError gives in its own way.
std::string describe(const nlohmann::json::exception& e) {
    const std::string what = e.what();
    std::size_t start = what.find("] ");
    start = start == std::string::npos ? 0 : start + 2;
    const std::size_t column = what.find("column ", start);
    if (column != std::string::npos) {
        const std::size_t colon = what.find(": ", column);
        if (colon != std::string::npos) start = colon + 2;
    }
    return what.substr(start);
}

}  // namespace

bool JsonFile::isJsonPath(const std::string& path) {
    return endsWith(path, ".tmj") || endsWith(path, ".tsj") || endsWith(path, ".tj") ||
           endsWith(path, ".json");
}

JsonFile::JsonFile(std::string path, std::string contents)
    : filePath(std::move(path)),
      fileFolder(PathJoin::folderOf(filePath)),
      text(std::move(contents)) {
    checkShape();
    parse();
}

JsonValue JsonFile::root() const { return JsonValue(*this, document, ""); }

// The nesting depth, and the values counted by what separates and opens them (a
// few too many for empty containers, never too few).
void JsonFile::checkShape() const {
    int depth = 0;
    std::int64_t values = 1;
    JsonOutline::forEachMark(text, [&](char mark, std::size_t at) {
        if (mark == ']' || mark == '}') {
            --depth;
            return true;
        }
        if (++values > MAX_VALUES) {
            throw ReadFault(ReadError{
                filePath, lineAt(at),
                "JSON error: the file holds more than " + std::to_string(MAX_VALUES) + " values"});
        }
        if (mark != ',' && ++depth > MAX_DEPTH) {
            throw ReadFault(ReadError{filePath, lineAt(at),
                                      "JSON error: arrays and objects nest deeper than " +
                                          std::to_string(MAX_DEPTH) + " levels"});
        }
        return true;
    });
}

void JsonFile::parse() {
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
        throw ReadFault(ReadError{filePath, lineAt(at), "JSON error: " + describe(e)});
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double, for one: the parser gives no position.
        throw ReadFault(ReadError{filePath, 0, "JSON error: " + describe(e)});
    }
}

void JsonFile::fail(const std::string& pointer, const std::string& what) const {
    const std::size_t at = JsonLocator(text).find(pointer);
    const int line = at == std::string::npos ? 0 : lineAt(at);
    throw ReadFault(ReadError{filePath, line, pointer.empty() ? what : pointer + ": " + what});
}

int JsonFile::lineAt(std::size_t offset) const {
    const std::size_t end = std::min(text.size(), offset);
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + end, '\n'));
}

}  // namespace tmx
