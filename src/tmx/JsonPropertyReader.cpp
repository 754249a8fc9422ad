/*
 * Reads an owner's "properties" array into named, typed text values. readOne takes the name and
 * type first, because the type decides how valueText checks the JSON value and which text it
 * becomes; paths are then resolved against the file's folder. A value that does not fit its type
 * is refused, not converted.
 */
#include "tmx/JsonPropertyReader.h"

#include <charconv>

#include "tmx/Colour.h"
#include "tmx/JsonFile.h"
#include "tmx/PathJoin.h"
#include "tmx/PropertyReader.h"

namespace tmx {

namespace {

// The shortest text that reads back as `value`: 0.5 as "0.5", 3.0 as "3".
std::string realText(double value) {
    // The longest shortest form of a double takes 24 characters, so 32 always suffice and the
    // result needs no error check.
    char buffer[32];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

}  // namespace

Properties JsonPropertyReader::read(const JsonValue& owner) {
    Properties out;
    if (!owner.has("properties")) return out;
    // Fetched with member, not array, so that a value of another kind gets the message with the
    // advice to save again.
    const JsonValue list = owner.member("properties");
    if (!list.raw().is_array()) {
        list.fail("must be an array of {\"name\", \"type\", \"value\"}, not " + list.shown() +
                  " (save the file again with Tiled 1.2 or later)");
    }
    if (static_cast<std::int64_t>(list.size()) > PropertyReader::MAX_PROPERTIES)
        list.fail("has more than " + std::to_string(PropertyReader::MAX_PROPERTIES) +
                  " properties");
    for (std::size_t i = 0; i < list.size(); ++i) out.items.push_back(readOne(list.element(i)));
    return out;
}

Property JsonPropertyReader::readOne(const JsonValue& element) {
    element.requireObject("a property");
    Property p;
    p.name = element.text("name");
    p.type = element.text("type", "string");
    // Returns before "value" is looked up, so a class property may lack one; for the other types a
    // missing value is refused.
    if (p.type == "class") return p;
    p.value = valueText(element.member("value"), p.type);
    if (p.type == "file" && !p.value.empty())
        p.value = PathJoin::resolve(element.source().folder(), p.value);
    return p;
}

std::string JsonPropertyReader::valueText(const JsonValue& value, const std::string& type) {
    const nlohmann::json& v = value.raw();
    // Ends in fail, which does not return, so the code after a refuse() can rely on the check
    // having passed.
    const auto refuse = [&] {
        value.fail("property of type " + type + " has the value " + value.shown() +
                   ", which is not a valid " + type);
    };
    std::int64_t whole = 0;
    if (type == "int" || type == "object") {
        if (!JsonValue::wholeIn(v, INT64_MIN, INT64_MAX, whole)) refuse();
        return std::to_string(whole);
    }
    if (type == "float") {
        if (!v.is_number()) refuse();
        return realText(v.get<double>());
    }
    if (type == "bool") {
        if (!v.is_boolean()) refuse();
        return v.get<bool>() ? "true" : "false";
    }
    if (type == "color") {
        // An unset colour is empty.
        std::uint32_t argb = 0;
        // The string test must come first: get<std::string> throws a library exception on a value
        // of another type.
        if (!v.is_string() ||
            (!v.get<std::string>().empty() && !Colour::parse(v.get<std::string>(), argb)))
            refuse();
        return v.get<std::string>();
    }
    // A string, a file, or a type this reader does not know: kept as written.
    return v.is_string() ? v.get<std::string>() : v.dump();
}

}  // namespace tmx
