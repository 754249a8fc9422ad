#pragma once
// One parsed XML file (the map or a TSX) with what its errors need: the file's path
// and the text it came from, so a node's line can be counted when, and only when,
// something is wrong with it.
#include <pugixml.hpp>
#include <string>

namespace tmx {

class XmlFile {
  public:
    // Parses `text`; throws a ReadFault with pugixml's description and the line on
    // an XML error. Holds its own copy of the text and the document tree.
    XmlFile(std::string path, std::string text);
    XmlFile(const XmlFile&) = delete;
    XmlFile& operator=(const XmlFile&) = delete;

    const std::string& path() const { return filePath; }
    // The folder that paths inside this file are relative to.
    const std::string& folder() const { return fileFolder; }
    pugi::xml_node root() const { return document.document_element(); }

    int lineOf(pugi::xml_node node) const;
    [[noreturn]] void fail(pugi::xml_node node, const std::string& what) const;

  private:
    int lineAt(std::ptrdiff_t offset) const;

    std::string filePath;
    std::string fileFolder;
    std::string text;
    pugi::xml_document document;
};

}  // namespace tmx
