#pragma once
// What the story remembers for the whole run, shared by every map's script: named
// values (booleans, integers, short texts) and counted items. Plain C++ with no
// script engine in sight, so that a saved game can store and restore it as it is.
// Every limit is checked here, so whatever fills it (a script, a save) obeys the
// same rules. [main thread only]
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

class StoryState {
  public:
    static constexpr std::size_t MAX_KEY_LENGTH = 64;
    static constexpr std::size_t MAX_TEXT_BYTES = 1024;
    static constexpr std::size_t MAX_KEYS = 10000;         // values; items have as many again
    static constexpr std::int64_t MAX_COUNT = 1000000000;  // of one item

    using Value = std::variant<bool, std::int64_t, std::string>;
    // Ordered, so that a save lists them the same way every time; looked up by view.
    using Values = std::map<std::string, Value, std::less<>>;
    using Items = std::map<std::string, std::int64_t, std::less<>>;

    enum class Refusal { None, BadKey, TextTooLong, TooManyKeys, BadCount, TooMany };

    // 1 to 64 ASCII letters, digits and '_': the rule for keys and item names.
    static bool validKey(std::string_view key);

    // nullptr for a key that is not set.
    const Value* get(std::string_view key) const;
    // Sets or replaces the value; refused (nothing changes) when the key or the
    // text breaks a rule, or when a new key would pass MAX_KEYS.
    Refusal set(std::string_view key, const Value& value);
    Refusal set(std::string_view key, std::int64_t value) { return set(key, Value(value)); }
    void remove(std::string_view key);

    // How many of `item` there are (0 for one never given).
    std::int64_t count(std::string_view item) const;
    // Adds n (1 to MAX_COUNT); refused when the total would pass MAX_COUNT.
    Refusal give(std::string_view item, std::int64_t n);
    // Takes n (1 to MAX_COUNT) only if there are at least n; false otherwise.
    bool take(std::string_view item, std::int64_t n);

    const Values& values() const { return valueMap; }
    const Items& items() const { return itemMap; }

  private:
    Values valueMap;
    Items itemMap;
};
