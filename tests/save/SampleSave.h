#pragma once
// Saves the tests share: one that fills every field, limits included, and a
// small one for the tables that damage a file byte by byte.
#include <zlib.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "save/SaveGame.h"
#include "world/Direction.h"

namespace savetest {

// Every field set, on several maps, with values at the edges of their ranges and
// texts that are not UTF-8 (kept as hex).
inline SaveGame fullSave() {
    SaveGame game;
    game.firstMap = "../../maps/village.tmx";
    game.written = "2024-05-01T17:03:09Z";
    game.heroMap = "maps/house.tmx";
    game.heroCell = {-1048576, 1048576};
    game.heroFacing = DIR_LEFT;
    game.story.set("door_open", StoryState::Value(true));
    game.story.set("asked", StoryState::Value(false));
    game.story.set("gold", StoryState::Value(std::int64_t{INT64_MIN}));
    game.story.set("debt", StoryState::Value(std::int64_t{INT64_MAX}));
    game.story.set("greeting", StoryState::Value(std::string("gr\xc3\xbc\xc3\x9f dich \"du\"\n")));
    game.story.set("raw", StoryState::Value(std::string("\xff\xfe\0x", 4)));
    game.story.set("long", StoryState::Value(std::string(StoryState::MAX_TEXT_BYTES, 'z')));
    game.story.set(std::string(StoryState::MAX_KEY_LENGTH, 'K'), StoryState::Value(std::string()));
    game.story.give("key", 1);
    game.story.give("coin", StoryState::MAX_COUNT);
    game.maps.push_back({"maps/village.tmx",
                         {{"Ada", {3, 4}, DIR_UP, false},
                          {"", {0, 0}, DIR_DOWN, true},
                          {std::string(256, 'n'), {1048576, -1048576}, DIR_RIGHT, false},
                          {"Br\xe9n", {5, 6}, DIR_LEFT, true}},
                         {{"ground", {1, 2}, 0}, {"over", {-3, 7}, 0xffffffffu}}});
    game.maps.push_back({"maps/house.tmx", {}, {{std::string(256, 'l'), {0, 0}, 0x80000005u}}});
    game.maps.push_back({"/abs/\xc0path.tmx", {{"Tam", {9, 9}, DIR_DOWN, false}}, {}});
    return game;
}

// A short save: one map, one character, one changed tile, a story value.
inline SaveGame smallSave() {
    SaveGame game;
    game.firstMap = "v.tmx";
    game.written = "2024-01-02T03:04:05Z";
    game.heroMap = "v.tmx";
    game.heroCell = {2, 3};
    game.heroFacing = DIR_DOWN;
    game.story.set("k", StoryState::Value(std::int64_t{7}));
    game.story.give("gem", 2);
    game.maps.push_back({"v.tmx", {{"Ada", {1, 1}, DIR_UP, true}}, {{"g", {0, 1}, 9}}});
    return game;
}

// The checksum a document without one must carry, worked out here from the
// format's definition: CRC-32 of its compact JSON form.
inline std::string sealed(nlohmann::ordered_json document) {
    document.erase("checksum");
    const std::string compact = document.dump();
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(compact.data()),
                           static_cast<uInt>(compact.size()));
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(crc));
    document["checksum"] = std::string("crc32:") + hex;
    return document.dump(2);
}

}  // namespace savetest
