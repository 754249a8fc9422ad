/*
 * Keeps values and item counts in two separate maps under one key rule. The methods that change
 * them check first and write last, so a refusal leaves both as they were. A stored count stays
 * between 1 and MAX_COUNT, since an item that reaches zero is erased.
 */
#include "script/StoryState.h"

namespace {

// Plain ranges, because isalnum depends on the locale.
bool keyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool validCount(std::int64_t n) { return n >= 1 && n <= StoryState::MAX_COUNT; }

}  // namespace

bool StoryState::validKey(std::string_view key) {
    if (key.empty() || key.size() > MAX_KEY_LENGTH) return false;
    for (char c : key) {
        if (!keyCharacter(c)) return false;
    }
    return true;
}

const StoryState::Value* StoryState::get(std::string_view key) const {
    const auto found = valueMap.find(key);
    // Points into the map: a later set of this key changes the value behind it, and remove leaves
    // it dangling.
    return found == valueMap.end() ? nullptr : &found->second;
}

StoryState::Refusal StoryState::set(std::string_view key, const Value& value) {
    if (!validKey(key)) return Refusal::BadKey;
    if (const auto* text = std::get_if<std::string>(&value);
        text && text->size() > MAX_TEXT_BYTES) {
        return Refusal::TextTooLong;
    }
    // Looked up before the MAX_KEYS check, so a full map still accepts new values for its existing
    // keys.
    const auto found = valueMap.find(key);
    if (found != valueMap.end()) {
        found->second = value;
        return Refusal::None;
    }
    if (valueMap.size() >= MAX_KEYS) return Refusal::TooManyKeys;
    valueMap.emplace(std::string(key), value);
    return Refusal::None;
}

void StoryState::remove(std::string_view key) {
    const auto found = valueMap.find(key);
    if (found != valueMap.end()) valueMap.erase(found);
}

std::int64_t StoryState::count(std::string_view item) const {
    const auto found = itemMap.find(item);
    return found == itemMap.end() ? 0 : found->second;
}

StoryState::Refusal StoryState::give(std::string_view item, std::int64_t n) {
    if (!validKey(item)) return Refusal::BadKey;
    if (!validCount(n)) return Refusal::BadCount;
    const auto found = itemMap.find(item);
    if (found == itemMap.end()) {
        if (itemMap.size() >= MAX_KEYS) return Refusal::TooManyKeys;
        itemMap.emplace(std::string(item), n);
        return Refusal::None;
    }
    // With 999999990 held, giving 10 passes and giving 11 is refused.
    if (found->second > MAX_COUNT - n) return Refusal::TooMany;
    found->second += n;
    return Refusal::None;
}

bool StoryState::take(std::string_view item, std::int64_t n) {
    // A negative n would otherwise add items.
    if (!validCount(n)) return false;
    const auto found = itemMap.find(item);
    if (found == itemMap.end() || found->second < n) return false;
    found->second -= n;
    // Frees the item's place under MAX_KEYS.
    if (found->second == 0) itemMap.erase(found);
    return true;
}
