#pragma once
// The attributes of one element, read with their checks: a number that is not one
// or is out of its range is refused with the element, the attribute, its text and
// what was expected, at the element's line.
#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "tmx/XmlFile.h"

namespace tmx {

class Attributes {
  public:
    // Borrows both; they must outlive this object.
    Attributes(const XmlFile& file, pugi::xml_node element) : file(file), element(element) {}

    bool has(const char* name) const { return !element.attribute(name).empty(); }
    std::string text(const char* name, const std::string& fallback = "") const;
    // A whole number in [min, max]; `fallback` when the attribute is absent.
    std::int64_t integer(const char* name, std::int64_t fallback, std::int64_t min,
                         std::int64_t max) const;
    // The same, refused when absent.
    std::int64_t required(const char* name, std::int64_t min, std::int64_t max) const;
    // A finite number from -limit to limit; `fallback` when the attribute is absent.
    double real(const char* name, double fallback, std::int64_t limit) const;
    // "0" or "1", as Tiled writes `visible`.
    bool flag(const char* name, bool fallback) const;

    [[noreturn]] void fail(const std::string& what) const { file.fail(element, what); }
    std::string elementName() const { return std::string("<") + element.name() + ">"; }

  private:
    const XmlFile& file;
    pugi::xml_node element;
};

}  // namespace tmx
