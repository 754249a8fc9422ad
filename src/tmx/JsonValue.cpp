/*
 * Gives checked access to a parsed JSON tree. Going down to a member or element makes a new
 * JsonValue that borrows the same file and carries a longer pointer, so a refusal deep in the tree
 * can say where it happened. The typed getters return their fallback only when the key is absent;
 * a member that is present, even as null, must pass the type and range checks. Refusals end in
 * fail, which does not return.
 */
#include "tmx/JsonValue.h"

#include <cmath>

#include "tmx/JsonFile.h"

namespace tmx {

namespace {

std::string range(std::int64_t min, std::int64_t max) {
    return std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace

void JsonValue::requireObject(const char* what) const {
    if (!value->is_object()) fail(std::string(what) + " must be an object, not " + shown());
}

JsonValue JsonValue::member(const char* key) const {
    if (!has(key)) fail(std::string("\"") + key + "\" is missing");
    // The check above is needed because the library's const operator[] has no defined result for a
    // missing key. The pointer grows by one step, from "/layers/2" to "/layers/2/name".
    return JsonValue(*file, (*value)[key], where + "/" + key);
}

JsonValue JsonValue::array(const char* key) const {
    JsonValue v = member(key);
    if (!v.value->is_array()) v.fail("must be an array, not " + v.shown());
    return v;
}

JsonValue JsonValue::object(const char* key) const {
    JsonValue v = member(key);
    if (!v.value->is_object()) v.fail("must be an object, not " + v.shown());
    return v;
}

JsonValue JsonValue::element(std::size_t i) const {
    // The index is not checked here: the caller keeps it below size().
    return JsonValue(*file, (*value)[i], where + "/" + std::to_string(i));
}

std::string JsonValue::text(const char* key, const std::string& fallback) const {
    if (!has(key)) return fallback;
    const JsonValue v = member(key);
    if (!v.value->is_string()) v.fail(v.shown() + " is not a string");
    return v.value->get<std::string>();
}

std::int64_t JsonValue::integer(const char* key, std::int64_t fallback, std::int64_t min,
                                std::int64_t max) const {
    // The fallback is returned as given, without a test against min and max.
    return has(key) ? member(key).asInteger(min, max) : fallback;
}

std::int64_t JsonValue::required(const char* key, std::int64_t min, std::int64_t max) const {
    return member(key).asInteger(min, max);
}

double JsonValue::real(const char* key, double fallback, std::int64_t limit) const {
    if (!has(key)) return fallback;
    const JsonValue v = member(key);
    const double far = static_cast<double>(limit);
    // Written as a negated "<=" so that a NaN, for which comparisons are false, is refused as
    // well.
    if (!v.value->is_number() || !(std::fabs(v.value->get<double>()) <= far))
        v.fail(v.shown() + " is not a number from " + range(-limit, limit));
    return v.value->get<double>();
}

bool JsonValue::flag(const char* key, bool fallback) const {
    if (!has(key)) return fallback;
    const JsonValue v = member(key);
    if (!v.value->is_boolean()) v.fail(v.shown() + " is neither true nor false");
    return v.value->get<bool>();
}

std::int64_t JsonValue::asInteger(std::int64_t min, std::int64_t max) const {
    std::int64_t out = 0;
    if (!wholeIn(*value, min, max, out))
        fail(shown() + " is not a whole number from " + range(min, max));
    return out;
}

// Accepts the three ways the library stores a number. On false, `out` may already have been
// written, so callers must go by the result.
bool JsonValue::wholeIn(const nlohmann::json& v, std::int64_t min, std::int64_t max,
                        std::int64_t& out) {
    // Tested first because is_number_integer is also true for unsigned values. Read as signed,
    // 18446744073709551615 would turn into -1 and could pass a range that allows it.
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        // The cast is why max must not be negative: it would become a huge bound.
        if (u > static_cast<std::uint64_t>(max)) return false;
        out = static_cast<std::int64_t>(u);
    } else if (v.is_number_integer()) {
        out = v.get<std::int64_t>();
    } else if (v.is_number_float()) {
        // A whole number written as 16.0 is still that number.
        const double d = v.get<double>();
        // A fraction is refused, not rounded: 16.5 differs from its floor, 16.
        if (!(d >= static_cast<double>(min) && d <= static_cast<double>(max)) || d != std::floor(d))
            return false;
        out = static_cast<std::int64_t>(d);
    } else {
        return false;
    }
    return out >= min && out <= max;
}

std::string JsonValue::shown() const {
    switch (value->type()) {
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string: {
            // A cut may split a character: the library's replacement character stands in.
            const std::string& s = value->get_ref<const std::string&>();
            const auto replace = nlohmann::json::error_handler_t::replace;
            // Counted in bytes. A longer string shows its first 40 in quotes, with the dots after
            // the closing quote.
            if (s.size() <= 40) return value->dump(-1, ' ', false, replace);
            return nlohmann::json(s.substr(0, 40)).dump(-1, ' ', false, replace) + "...";
        }
        default:
            return value->dump();
    }
}

void JsonValue::fail(const std::string& what) const { file->fail(where, what); }

}  // namespace tmx
