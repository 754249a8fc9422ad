/*
 * Parses one XML text with pugixml and reports faults by line. The constructor throws when parsing
 * fails, and fail throws for a node later on; both turn a byte offset into a line through lineAt.
 */
#include "tmx/XmlFile.h"

#include <algorithm>

#include "tmx/PathJoin.h"
#include "tmx/ReadFault.h"

namespace tmx {

XmlFile::XmlFile(std::string path, std::string contents)
    : filePath(std::move(path)),
      fileFolder(PathJoin::folderOf(filePath)),
      text(std::move(contents)) {
    // load_buffer works on a copy, so text keeps its newlines for lineAt.
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!result) {
        throw ReadFault(ReadError{filePath, lineAt(result.offset),
                                  std::string("XML error: ") + result.description()});
    }
}

int XmlFile::lineOf(pugi::xml_node node) const { return lineAt(node.offset_debug()); }

void XmlFile::fail(pugi::xml_node node, const std::string& what) const {
    throw ReadFault(ReadError{filePath, node ? lineOf(node) : 0, what});
}

int XmlFile::lineAt(std::ptrdiff_t offset) const {
    if (offset < 0) return 0;
    const std::size_t end = std::min(text.size(), static_cast<std::size_t>(offset));
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + end, '\n'));
}

}  // namespace tmx
