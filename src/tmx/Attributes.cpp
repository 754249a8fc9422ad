/*
 * Reads typed values from the attributes of one XML element. Each reader with a fallback returns
 * it only when the attribute is missing; a value that is present but malformed or out of range
 * goes to fail() with a message naming the element, the attribute and the text found. required()
 * builds on integer() for attributes that have no fallback.
 */
#include "tmx/Attributes.h"

#include "tmx/Numbers.h"

namespace tmx {

std::string Attributes::text(const char* name, const std::string& fallback) const {
    const pugi::xml_attribute a = element.attribute(name);
    // An attribute that is present but empty gives an empty string, not the fallback.
    return a ? a.value() : fallback;
}

std::int64_t Attributes::integer(const char* name, std::int64_t fallback, std::int64_t min,
                                 std::int64_t max) const {
    const pugi::xml_attribute a = element.attribute(name);
    if (!a) return fallback;
    std::int64_t value = 0;
    // Both bounds are allowed values. The fallback returned above is not checked against them.
    if (!Numbers::parseInteger(a.value(), value) || value < min || value > max) {
        fail(elementName() + " attribute " + name + "=\"" + a.value() +
             "\" is not a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    }
    return value;
}

std::int64_t Attributes::required(const char* name, std::int64_t min, std::int64_t max) const {
    // Checked first, so the 0 passed below as fallback is not mistaken for a value read from the
    // element.
    if (!has(name)) fail(elementName() + " has no " + name + " attribute");
    return integer(name, 0, min, max);
}

double Attributes::real(const char* name, double fallback, std::int64_t limit) const {
    const pugi::xml_attribute a = element.attribute(name);
    if (!a) return fallback;
    double value = 0;
    if (!Numbers::parseReal(a.value(), value)) {
        fail(elementName() + " attribute " + name + "=\"" + a.value() + "\" is not a number");
    }
    if (value < static_cast<double>(-limit) || value > static_cast<double>(limit)) {
        const std::string bound = std::to_string(limit);
        fail(elementName() + " attribute " + name + "=\"" + a.value() +
             "\" is not a number from -" + bound + " to " + bound);
    }
    return value;
}

bool Attributes::flag(const char* name, bool fallback) const {
    const pugi::xml_attribute a = element.attribute(name);
    if (!a) return fallback;
    const std::string value = a.value();
    // Compared as text, so "true" or "01" is refused.
    if (value != "0" && value != "1") {
        fail(elementName() + " attribute " + name + "=\"" + value + "\" is neither 0 nor 1");
    }
    return value == "1";
}

}  // namespace tmx
