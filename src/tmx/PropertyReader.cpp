/*
 * Turns the property elements under an owner into Property records. read walks them and bounds
 * their number; readOne takes name, type and value, has check test the value against its type, and
 * then resolves file paths. Numbers are parsed for the test alone: the text is what is kept.
 */
#include "tmx/PropertyReader.h"

#include <cctype>

#include "tmx/Attributes.h"
#include "tmx/Numbers.h"
#include "tmx/PathJoin.h"

namespace tmx {

namespace {

bool isColor(const std::string& v) {
    // Tiled writes "#AARRGGBB"; an unset colour is empty.
    if (v.empty()) return true;
    // The optional '#' is left out of the count and of the loop: "#FF8000" has size 7 and 6
    // digits, so the loop starts at index 1.
    const std::size_t digits = v[0] == '#' ? v.size() - 1 : v.size();
    if (digits != 6 && digits != 8) return false;
    for (std::size_t i = v.size() - digits; i < v.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
    return true;
}

}  // namespace

Properties PropertyReader::read(const XmlFile& file, pugi::xml_node owner) {
    Properties out;
    for (pugi::xml_node element : owner.child("properties").children("property")) {
        if (static_cast<std::int64_t>(out.items.size()) == MAX_PROPERTIES) {
            file.fail(element, std::string("<") + owner.name() + "> has more than " +
                                   std::to_string(MAX_PROPERTIES) + " properties");
        }
        out.items.push_back(readOne(file, element));
    }
    return out;
}

Property PropertyReader::readOne(const XmlFile& file, pugi::xml_node element) {
    const Attributes a(file, element);
    Property p;
    p.name = a.text("name");
    p.type = a.text("type", "string");
    // A long or multi-line string is the element's text instead of `value`.
    p.value = a.has("value") ? a.text("value") : element.text().get();
    check(file, element, p);
    // An empty value stays empty: resolved from folder "maps/" it would become "maps", a path the
    // file never named.
    if (p.type == "file" && !p.value.empty()) p.value = PathJoin::resolve(file.folder(), p.value);
    return p;
}

void PropertyReader::check(const XmlFile& file, pugi::xml_node element, const Property& p) {
    std::int64_t whole = 0;
    double real = 0;
    bool ok = true;
    // A type with no branch here, string and file among them, passes unchecked.
    if (p.type == "int" || p.type == "object")
        ok = Numbers::parseInteger(p.value, whole);
    else if (p.type == "float")
        ok = Numbers::parseReal(p.value, real);
    else if (p.type == "bool")
        ok = p.value == "true" || p.value == "false";
    else if (p.type == "color")
        ok = isColor(p.value);
    if (!ok) {
        file.fail(element, "property '" + p.name + "' of type " + p.type + " has the value \"" +
                               p.value + "\", which is not a valid " + p.type);
    }
}

}  // namespace tmx
