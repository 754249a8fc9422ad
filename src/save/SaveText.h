#pragma once
// How a text of a save (a path, a name, a story value) is put in JSON: as a JSON
// string when it is UTF-8, which a person can read, and otherwise, since JSON
// strings hold only UTF-8, as {"hex": "c3ff.."}, so that any bytes a map or a
// script gave come back exactly.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

class SaveText {
  public:
    // Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
    static bool isUtf8(std::string_view text);
    static nlohmann::ordered_json encode(const std::string& text);
    // Whether `value` is a string or a {"hex"} object; false when it is neither.
    static bool isText(const nlohmann::ordered_json& value);
    // The bytes of a value isText accepts; false (and `fault`) when the hex is
    // broken or the text is longer than `maxBytes`.
    static bool decode(const nlohmann::ordered_json& value, std::size_t maxBytes, std::string& text,
                       std::string& fault);
    // A short, ASCII form of `text` for a message: quoted, cut after 40 bytes.
    static std::string shown(const std::string& text);
};
