/*
 * Converts a SaveGame to JSON and back. Writing goes through small helpers that each build one
 * object, and no limit is checked there. Reading wraps each JSON value in a Field, which carries
 * its path in the document, so that any check can throw a SaveFault naming the place. Members are
 * checked for presence before they are fetched, and sizes before elements are read. The rules that
 * span several maps (totals, unique paths, the hero's map) are kept in read(), with Totals handed
 * down to readMap.
 */
#include "save/SaveDocument.h"

#include <initializer_list>
#include <set>
#include <string>

#include "save/SaveText.h"
#include "world/Direction.h"

namespace {

using Json = nlohmann::ordered_json;

// Each code listed here must have a word in facingWord: Field::facing() compares a string with
// that word, and comparing with nullptr is undefined.
constexpr std::int32_t FACINGS[] = {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT};

// ordered_json keeps members in the order they are added, so the text comes first, then x and y,
// then what the caller appends.
Json cellMembers(const char* textKey, const std::string& text, Point cell) {
    return Json{{textKey, SaveText::encode(text)}, {"x", cell.x}, {"y", cell.y}};
}

Json characterJson(const SavedCharacter& c) {
    Json out = cellMembers("name", c.name, c.cell);
    // facingWord gives nullptr for an unknown code, which must not reach the JSON string
    // constructor. The empty text written instead is refused by Field::facing() on reading.
    const char* word = SaveDocument::facingWord(c.facing);
    out["facing"] = word ? word : "";
    out["hidden"] = c.hidden;
    return out;
}

Json tileJson(const SavedTile& t) {
    Json out = cellMembers("layer", t.layer, t.cell);
    out["gid"] = t.gid;
    return out;
}

Json storyJson(const StoryState& story) {
    Json values = Json::object();
    for (const auto& [key, value] : story.values()) {
        // Booleans and numbers keep their own JSON types, so true is written as true and not as 1,
        // and readStory can restore the same alternative by looking at the type alone.
        if (const auto* flag = std::get_if<bool>(&value)) {
            values[key] = *flag;
        } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
            values[key] = *number;
        } else {
            values[key] = SaveText::encode(std::get<std::string>(value));
        }
    }
    Json items = Json::object();
    for (const auto& [item, count] : story.items()) items[item] = count;
    return Json{{"values", std::move(values)}, {"items", std::move(items)}};
}

// One member of the document on its way in, with where it is for messages.
class Field {
  public:
    // Only a reference to the value is kept, so the document must outlive every Field made from
    // it. The path is a copy of its own.
    Field(const Json& value, std::string where) : value(value), where(std::move(where)) {}

    // Being [[noreturn]] lets facing() end in a call to it without a return value. At the root the
    // path is empty and the text stands without a prefix.
    [[noreturn]] void fail(const std::string& what) const {
        throw SaveFault(where.empty() ? what : where + ": " + what);
    }

    // An object with exactly these members, in any order.
    void requireMembers(std::initializer_list<const char*> keys) const {
        if (!value.is_object()) fail("is " + kind() + ", not an object");
        for (const char* key : keys) {
            if (!value.contains(key)) fail("has no member \"" + std::string(key) + "\"");
        }
        // All required keys are present by now, so an equal count proves there are no others,
        // provided `keys` has no duplicates. With x and y required and x, y and z given, 3 differs
        // from 2 and the loop names z.
        if (value.size() != keys.size()) {
            for (const auto& member : value.items()) {
                bool known = false;
                for (const char* key : keys) known = known || member.key() == key;
                if (!known) fail("has an unknown member " + SaveText::shown(member.key()));
            }
        }
    }

    // Call requireMembers first: at() throws the JSON library's own exception for a missing key,
    // not a SaveFault. Paths grow with each step, so "x" under "hero" becomes "hero.x".
    Field member(const char* key) const {
        return Field(value.at(key), where.empty() ? key : where + "." + key);
    }

    // An array of at most `most` elements.
    const Json& array(std::size_t most) const {
        if (!value.is_array()) fail("is " + kind() + ", not an array");
        if (value.size() > most) fail("holds more than " + std::to_string(most) + " entries");
        return value;
    }

    // The index is not checked by operator[] on a const array, so `i` must be below the size of
    // what array() returned.
    Field element(std::size_t i) const {
        return Field(value[i], where + "[" + std::to_string(i) + "]");
    }

    // Both bounds are inclusive. A number with a fraction part is refused even when it is whole in
    // value, since 3.0 is parsed as a floating-point number.
    std::int64_t whole(std::int64_t min, std::int64_t max) const {
        std::int64_t number = 0;
        if (value.is_number_integer() && !value.is_number_unsigned()) {
            number = value.get<std::int64_t>();
        } else if (value.is_number_unsigned()) {
            const auto big = value.get<std::uint64_t>();
            // Compared while still unsigned, because the cast would wrap: 18446744073709551615
            // would turn into -1 and pass as a cell coordinate. `max` is cast here as well, so it
            // must not be negative.
            if (big > static_cast<std::uint64_t>(max)) fail(outside(value.dump(), min, max));
            number = static_cast<std::int64_t>(big);
        } else {
            fail("is " + kind() + ", not a whole number");
        }
        if (number < min || number > max) fail(outside(std::to_string(number), min, max));
        return number;
    }

    bool flag() const {
        if (!value.is_boolean()) fail("is " + kind() + ", not true or false");
        return value.get<bool>();
    }

    std::string text(std::size_t maxBytes, bool mayBeEmpty) const {
        if (!SaveText::isText(value)) fail("is " + kind() + ", not a text");
        std::string out;
        std::string fault;
        if (!SaveText::decode(value, maxBytes, out, fault)) fail(fault);
        // Emptiness is judged on the decoded text, not on its JSON form.
        if (out.empty() && !mayBeEmpty) fail("is empty");
        return out;
    }

    std::int32_t facing() const {
        if (value.is_string()) {
            for (std::int32_t direction : FACINGS) {
                if (value.get_ref<const std::string&>() == SaveDocument::facingWord(direction)) {
                    return direction;
                }
            }
        }
        fail(shownValue() + " is not \"up\", \"down\", \"left\" or \"right\"");
    }

    // The wording is made to follow "is " in a message. Signed and unsigned integers both end in
    // the default case.
    std::string kind() const {
        switch (value.type()) {
            case Json::value_t::null:
                return "null";
            case Json::value_t::object:
                return "an object";
            case Json::value_t::array:
                return "an array";
            case Json::value_t::string:
                return "a text";
            case Json::value_t::boolean:
                return "true or false";
            case Json::value_t::number_float:
                return "a fraction " + value.dump();
            default:
                return "a number";
        }
    }

    // Public because readStory looks at the type itself before it chooses which reader to call.
    const Json& value;
    const std::string where;

  private:
    std::string shownValue() const {
        return value.is_string() ? SaveText::shown(value.get_ref<const std::string&>()) : kind();
    }

    static std::string outside(const std::string& number, std::int64_t min, std::int64_t max) {
        return number + " is outside " + std::to_string(min) + ".." + std::to_string(max);
    }
};

// The caller must have required x and y. The range check comes before the casts, and 1048576 fits
// easily in 32 bits. Braces evaluate left to right, so a bad x is reported before a bad y.
Point readCell(const Field& f) {
    return {static_cast<std::int32_t>(
                f.member("x").whole(-SaveDocument::MAX_CELL, SaveDocument::MAX_CELL)),
            static_cast<std::int32_t>(
                f.member("y").whole(-SaveDocument::MAX_CELL, SaveDocument::MAX_CELL))};
}

// These texts follow an entry's path and spell the limits out as digits, so a limit changed in
// StoryState must be changed here too.
const char* refusalText(StoryState::Refusal refusal) {
    switch (refusal) {
        case StoryState::Refusal::BadKey:
            return "is not a name of 1 to 64 letters, digits or _";
        case StoryState::Refusal::TextTooLong:
            return "is a text longer than 1024 bytes";
        case StoryState::Refusal::TooManyKeys:
            return "is one key more than 10000";
        case StoryState::Refusal::BadCount:
            return "is not a count from 1 to 1000000000";
        case StoryState::Refusal::TooMany:
            return "is more than 1000000000";
        case StoryState::Refusal::None:
            break;
    }
    return "";
}

// Story keys come from the document instead of from this code, so they pass through
// SaveText::shown before they enter a message.
Field storyEntry(const Field& group, const std::string& key, const Json& value) {
    return Field(value, group.where + "." + SaveText::shown(key));
}

void readStory(const Field& f, StoryState& story) {
    f.requireMembers({"values", "items"});
    const Field values = f.member("values");
    // The keys are free here, so requireMembers cannot be used; StoryState judges each key when
    // the entry is stored.
    if (!values.value.is_object()) values.fail("is " + values.kind() + ", not an object");
    for (const auto& member : values.value.items()) {
        const Field entry = storyEntry(values, member.key(), member.value());
        StoryState::Value value;
        if (entry.value.is_boolean()) {
            value = entry.flag();
        } else if (entry.value.is_number()) {
            // is_number() is also true for fractions, so 1.5 gets this far and is refused by
            // whole(). The bounds themselves exclude only integers above INT64_MAX.
            value = entry.whole(INT64_MIN, INT64_MAX);
        } else if (SaveText::isText(entry.value)) {
            // The story's own limit is checked by set(); this bound only keeps a
            // hex text from being decoded at any length first.
            value = entry.text(StoryState::MAX_TEXT_BYTES + 1, true);
        } else {
            entry.fail("is " + entry.kind() + ", not true, false, a whole number or a text");
        }
        const auto refusal = story.set(member.key(), value);
        if (refusal != StoryState::Refusal::None) entry.fail(refusalText(refusal));
    }
    const Field items = f.member("items");
    if (!items.value.is_object()) items.fail("is " + items.kind() + ", not an object");
    for (const auto& member : items.value.items()) {
        const Field entry = storyEntry(items, member.key(), member.value());
        // The count is checked before give() is called, so 0 or a negative number is reported as
        // out of range and never reaches the story.
        const auto refusal = story.give(member.key(), entry.whole(1, StoryState::MAX_COUNT));
        if (refusal != StoryState::Refusal::None) entry.fail(refusalText(refusal));
    }
}

// Counts what all maps hold together against the limits.
struct Totals {
    std::size_t characters = 0;
    std::size_t tiles = 0;
};

SavedMap readMap(const Field& f, Totals& totals) {
    f.requireMembers({"path", "characters", "changed_tiles"});
    SavedMap map;
    map.path = f.member("path").text(SaveDocument::MAX_PATH_BYTES, false);
    const Field characters = f.member("characters");
    const Json& list = characters.array(SaveDocument::MAX_CHARACTERS);
    // The size is added before any element is read, so an excess is found before this map's
    // characters are built. Two maps with 40000 and 30000 characters each pass array(), but the
    // second brings the total to 70000 and fails against 65536.
    totals.characters += list.size();
    if (totals.characters > SaveDocument::MAX_CHARACTERS) {
        characters.fail("brings the characters of all maps past " +
                        std::to_string(SaveDocument::MAX_CHARACTERS));
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Field c = characters.element(i);
        c.requireMembers({"name", "x", "y", "facing", "hidden"});
        // The values must stay in the order of SavedCharacter's fields. A character's name may be
        // empty, while a layer's name below may not.
        map.characters.push_back({c.member("name").text(SaveDocument::MAX_NAME_BYTES, true),
                                  readCell(c), c.member("facing").facing(),
                                  c.member("hidden").flag()});
    }
    const Field tiles = f.member("changed_tiles");
    const Json& changed = tiles.array(SaveDocument::MAX_CHANGED_TILES);
    totals.tiles += changed.size();
    if (totals.tiles > SaveDocument::MAX_CHANGED_TILES) {
        tiles.fail("brings the changed tiles of all maps past " +
                   std::to_string(SaveDocument::MAX_CHANGED_TILES));
    }
    for (std::size_t i = 0; i < changed.size(); ++i) {
        const Field t = tiles.element(i);
        t.requireMembers({"layer", "x", "y", "gid"});
        // whole() limits the gid to 0..4294967295, so the cast to 32 bits loses nothing.
        map.changedTiles.push_back(
            {t.member("layer").text(SaveDocument::MAX_NAME_BYTES, false), readCell(t),
             static_cast<std::uint32_t>(t.member("gid").whole(0, UINT32_MAX))});
    }
    return map;
}

}  // namespace

// Writing and reading both take their words from here. Changing one changes the format: saves
// holding the old word would be refused.
const char* SaveDocument::facingWord(std::int32_t direction) {
    switch (direction) {
        case DIR_UP:
            return "up";
        case DIR_DOWN:
            return "down";
        case DIR_LEFT:
            return "left";
        case DIR_RIGHT:
            return "right";
        default:
            return nullptr;
    }
}

bool SaveDocument::isUtcTime(const std::string& text) {
    // Positions of the digits' fields in "YYYY-MM-DDTHH:MM:SSZ", and their ranges.
    static constexpr const char* SHAPE = "dddd-dd-ddTdd:dd:ddZ";
    // The length must be settled first, since the loop indexes SHAPE, which has 20 characters, by
    // positions in `text`.
    if (text.size() != 20) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (SHAPE[i] == 'd' ? !digit : text[i] != SHAPE[i]) return false;
    }
    // Reads two digits as a number; the loop has proved they are digits. In 2024-05-01T17:03:09Z,
    // at(5) is 5, at(8) is 1 and at(11) is 17. The hour, minute and second need no lower bound
    // because the result cannot be negative, and a second of 60 leaves room for a leap second.
    const auto at = [&](std::size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
    return at(5) >= 1 && at(5) <= 12 && at(8) >= 1 && at(8) <= 31 && at(11) <= 23 && at(14) <= 59 &&
           at(17) <= 60;
}

Json SaveDocument::build(const SaveGame& game) {
    Json maps = Json::array();
    for (const SavedMap& map : game.maps) {
        Json characters = Json::array();
        for (const SavedCharacter& c : map.characters) characters.push_back(characterJson(c));
        Json tiles = Json::array();
        for (const SavedTile& t : map.changedTiles) tiles.push_back(tileJson(t));
        maps.push_back(Json{{"path", SaveText::encode(map.path)},
                            {"characters", std::move(characters)},
                            {"changed_tiles", std::move(tiles)}});
    }
    // The hero is saved as a map path and a cell; read() later demands that this path is among the
    // maps.
    Json hero = cellMembers("map", game.heroMap, game.heroCell);
    const char* facing = facingWord(game.heroFacing);
    hero["facing"] = facing ? facing : "";
    return Json{{"format", game.format},
                {"written", game.written},
                {"first_map", SaveText::encode(game.firstMap)},
                {"hero", std::move(hero)},
                {"story", storyJson(game.story)},
                {"maps", std::move(maps)}};
}

SaveGame SaveDocument::read(const Json& document) {
    const Field root(document, "");
    root.requireMembers({"format", "written", "first_map", "hero", "story", "maps"});
    SaveGame game;
    // A format above CURRENT_FORMAT is refused, and every accepted one is read with the single set
    // of members required above.
    game.format = static_cast<int>(root.member("format").whole(1, SaveGame::CURRENT_FORMAT));
    const Field written = root.member("written");
    game.written = written.text(MAX_TIME_BYTES, false);
    if (!isUtcTime(game.written)) {
        written.fail(SaveText::shown(game.written) + " is not a time like 2024-05-01T17:03:09Z");
    }
    game.firstMap = root.member("first_map").text(MAX_PATH_BYTES, false);
    const Field hero = root.member("hero");
    hero.requireMembers({"map", "x", "y", "facing"});
    game.heroMap = hero.member("map").text(MAX_PATH_BYTES, false);
    game.heroCell = readCell(hero);
    game.heroFacing = hero.member("facing").facing();
    readStory(root.member("story"), game.story);
    const Field maps = root.member("maps");
    const Json& list = maps.array(MAX_MAPS);
    Totals totals;
    // Serves two checks: a failed insert reveals a path listed twice, and the finished set tells
    // whether the hero's map exists.
    std::set<std::string> paths;
    for (std::size_t i = 0; i < list.size(); ++i) {
        SavedMap map = readMap(maps.element(i), totals);
        // Must come before the move below, which gives the map's path away.
        if (!paths.insert(map.path).second) {
            maps.element(i).member("path").fail(SaveText::shown(map.path) + " is listed twice");
        }
        game.maps.push_back(std::move(map));
    }
    // Can only be decided once all maps are read. An empty list passes array() but fails here, so
    // a document that reads well holds at least one map.
    if (paths.count(game.heroMap) == 0) {
        hero.member("map").fail(SaveText::shown(game.heroMap) + " is not among the maps");
    }
    return game;
}
