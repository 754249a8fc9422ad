#pragma once
// One value of a parsed JSON file, with the JSON pointer that leads to it, read
// with its checks: a member of the wrong type, or a number out of its range, is
// refused with the pointer, the value and what was expected (JsonFile::fail finds
// the line). The JSON counterpart of Attributes: nothing is read unchecked, so no
// library exception can leave the reader.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace tmx {

class JsonFile;

class JsonValue {
  public:
    // Borrows `file` and `value`, which must outlive this object and its children.
    JsonValue(const JsonFile& file, const nlohmann::json& value, std::string pointer)
        : file(&file), value(&value), where(std::move(pointer)) {}

    const nlohmann::json& raw() const { return *value; }
    const JsonFile& source() const { return *file; }
    const std::string& pointer() const { return where; }

    // Refused unless this value is an object (`what` names it: "a layer").
    void requireObject(const char* what) const;
    bool has(const char* key) const { return value->is_object() && value->contains(key); }
    // The member `key` of any type; refused when absent.
    JsonValue member(const char* key) const;
    // The member `key`, refused unless it is an array (or an object).
    JsonValue array(const char* key) const;
    JsonValue object(const char* key) const;
    // The i-th element of this array.
    JsonValue element(std::size_t i) const;
    std::size_t size() const { return value->size(); }

    // A string member; `fallback` when absent.
    std::string text(const char* key, const std::string& fallback = "") const;
    // A whole number in [min, max] (max >= 0); `fallback` when absent.
    std::int64_t integer(const char* key, std::int64_t fallback, std::int64_t min,
                         std::int64_t max) const;
    // The same, refused when absent.
    std::int64_t required(const char* key, std::int64_t min, std::int64_t max) const;
    // A number from -limit to limit; `fallback` when absent.
    double real(const char* key, double fallback, std::int64_t limit) const;
    // true or false; `fallback` when absent.
    bool flag(const char* key, bool fallback) const;

    // This value as a whole number in [min, max], refused otherwise.
    std::int64_t asInteger(std::int64_t min, std::int64_t max) const;
    // A short description of this value for messages: "\"ten\"", "10.5", "an array".
    std::string shown() const;

    [[noreturn]] void fail(const std::string& what) const;

    // The value as a whole number in [min, max]; false when it is not one. No
    // pointer is made: the layers' cells are read through it.
    static bool wholeIn(const nlohmann::json& v, std::int64_t min, std::int64_t max,
                        std::int64_t& out);

  private:
    const JsonFile* file;
    const nlohmann::json* value;
    std::string where;
};

}  // namespace tmx
