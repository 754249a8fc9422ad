// A save as text: every field comes back, and a damaged text is refused with a
// message that names the fault, never read as something else.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SampleSave.h"
#include "save/SaveFormat.h"

namespace {

using Json = nlohmann::ordered_json;
using savetest::fullSave;
using savetest::sealed;
using savetest::smallSave;

// The file name is fixed to "s.json", so the faults checked below start with "s.json: ". Game and
// fault are passed straight through, so a test can look at both after a refusal.
SaveReading readBack(const std::string& text, SaveGame& game, std::string& fault) {
    return SaveFormat::fromText("s.json", text, game, fault);
}

TEST(SaveFormat, EveryFieldComesBackThroughTheText) {
    const SaveGame game = fullSave();
    const std::string text = SaveFormat::toText(game);
    SaveGame back;
    std::string fault;
    // A fatal check: after a refusal, comparing back with game would say nothing, and fault is
    // printed to show why the text was turned down.
    ASSERT_EQ(readBack(text, back, fault), SaveReading::Accepted) << fault;
    EXPECT_TRUE(back == game);
    // The same content gives the same bytes: the order of members is fixed.
    EXPECT_EQ(SaveFormat::toText(back), text);
}

TEST(SaveFormat, TheTextIsIndentedJsonWithTheChecksumLast) {
    const std::string text = SaveFormat::toText(smallSave());
    // rfind with position 0 can match only at the very start, so 0 means the text begins with
    // these lines; a match further on does not count.
    EXPECT_EQ(text.rfind("{\n  \"format\": 1,\n  \"written\": \"2024-01-02T03:04:05Z\",", 0), 0u)
        << text;
    // A character stays on one line although the text around it is indented, so the writer's
    // layout is not that of dump(2).
    EXPECT_NE(text.find("{\"name\": \"Ada\", \"x\": 1, \"y\": 1, \"facing\": \"up\", "
                        "\"hidden\": true}"),
              std::string::npos)
        << text;
    // Json is the ordered kind, which keeps members as they stand in the text, so back() is the
    // member written last. The plain json type sorts by key, and "written" would then come after
    // "checksum".
    const Json parsed = Json::parse(text);
    EXPECT_EQ(parsed.back(), parsed["checksum"]);
    // The two texts are equal only if sealing a parsed save gives the checksum the writer gave.
    // The tables below rely on this: were the helper's checksum different, a sealed document could
    // be refused for its checksum before the member under test is looked at.
    EXPECT_EQ(sealed(parsed), parsed.dump(2));
}

TEST(SaveFormat, ACutTextIsRefusedAtEveryLength) {
    const SaveGame game = smallSave();
    const std::string text = SaveFormat::toText(game);
    // Length 0 is the empty text and size() - 1 lacks just the last byte; the whole text is left
    // out because it is not a cut.
    for (std::size_t length = 0; length < text.size(); ++length) {
        SaveGame back;
        std::string fault;
        const std::string cut = text.substr(0, length);
        // Looks at the part cut off, from length to the end. If nothing but spaces and newlines is
        // lost, the JSON is still complete: a text ending in "}" and a newline, cut by one byte,
        // must still be accepted.
        const bool onlySpaceLost = text.find_first_not_of(" \n", length) == std::string::npos;
        const SaveReading reading = readBack(cut, back, fault);
        if (onlySpaceLost) {
            EXPECT_EQ(reading, SaveReading::Accepted) << length;
            EXPECT_TRUE(back == game);
        } else {
            EXPECT_EQ(reading, SaveReading::Refused) << length;
            // This holds for length 0 too, where the fault is "s.json: is empty".
            EXPECT_EQ(fault.rfind("s.json: ", 0), 0u) << fault;
        }
    }
}

TEST(SaveFormat, AFlippedByteIsNeverReadAsOtherContent) {
    const SaveGame game = smallSave();
    const std::string text = SaveFormat::toText(game);
    int refused = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Different kinds of damage: 0x01 and 0x02 turn a digit into another ('1' becomes '0' or
        // '3'), 0x20 swaps the case of a letter ('A' becomes 'a'), 0x80 takes a byte out of ASCII
        // and 0xff inverts it whole. The first three can leave well-formed JSON behind, which
        // makes the checksum necessary.
        for (unsigned char mask : {0x01, 0x02, 0x20, 0x80, 0xff}) {
            std::string damaged = text;
            damaged[at] = static_cast<char>(damaged[at] ^ mask);
            SaveGame back;
            std::string fault;
            if (readBack(damaged, back, fault) == SaveReading::Accepted) {
                // Being accepted is allowed only if nothing was lost: the content must be equal,
                // and the byte must have been a space or a newline. int(mask) makes the message
                // show a number, not a raw character.
                EXPECT_TRUE(back == game) << "byte " << at << " ^ " << int(mask);
                EXPECT_TRUE(text[at] == ' ' || text[at] == '\n') << "byte " << at;
            } else {
                ++refused;
            }
        }
    }
    // Without this count the test would also pass on an empty text, for which the loops never run.
    EXPECT_GT(refused, 0);
}

TEST(SaveFormat, TheChecksumCatchesAChangedValue) {
    Json document = Json::parse(SaveFormat::toText(smallSave()));
    document["hero"]["x"] = 5;  // valid, but not what was saved
    SaveGame back;
    std::string fault;
    // Written with dump(2) and not sealed, so the document still carries the checksum of the old
    // x. As 5 is within the range for a cell, no check of the member itself could refuse it.
    EXPECT_EQ(readBack(document.dump(2), back, fault), SaveReading::Refused);
    EXPECT_EQ(fault, "s.json: the checksum does not match its content");
}

// A member set to something wrong, sealed with a good checksum so that the
// member's own check has to find it.
struct WrongMember {
    // A JSON pointer to the member to set, such as "/maps/0/changed_tiles/0/gid"; numbers in it
    // are array positions from 0.
    const char* pointer;
    Json value;
    // A part of the fault, searched for anywhere in it, so a row may leave out the start or the
    // end of a long message.
    const char* fault;
};

// Many rows sit one step past a limit: 1048577 against 1048576, 257 bytes against 256, 4294967296
// against 4294967295. The largest matter for conversions: 18446744073709551615 is 2^64 - 1, which
// read as a signed 64-bit number is -1 and would pass as a cell's x; 9223372036854775808 is 2^63,
// one more than a signed 64-bit number holds. A change to a limit in the format needs its row
// changed here too.
TEST(SaveFormat, EachMemberOfTheWrongTypeOrRangeIsNamed) {
    // A braced value such as {{"hex", "zz"}} becomes an object, because each of its elements is a
    // pair that starts with a text.
    const WrongMember table[] = {
        {"/hero/x", "3", "hero.x: is a text, not a whole number"},
        {"/hero/y", 2.5, "hero.y: is a fraction 2.5, not a whole number"},
        {"/hero/x", 1048577, "hero.x: 1048577 is outside -1048576..1048576"},
        {"/hero/y", -1048577, "hero.y: -1048577 is outside -1048576..1048576"},
        {"/hero/facing", "north", "hero.facing: \"north\" is not \"up\", \"down\", \"left\" or"},
        {"/hero/map", 7, "hero.map: is a number, not a text"},
        {"/hero/map", "elsewhere.tmx", "hero.map: \"elsewhere.tmx\" is not among the maps"},
        {"/hero/z", 1, "hero: has an unknown member \"z\""},
        {"/format", 0, "format: 0 is outside 1..1"},
        {"/written", "yesterday", "written: \"yesterday\" is not a time like"},
        {"/written", "2024-13-01T00:00:00Z", "written: \"2024-13-01T00:00:00Z\" is not a time"},
        {"/first_map", "", "first_map: is empty"},
        {"/first_map", {{"hex", "zz"}}, "first_map: hex: holds a character that is not"},
        {"/first_map", {{"hex", "abc"}}, "first_map: hex: has an odd number of digits"},
        {"/maps", Json::object(), "maps: is an object, not an array"},
        {"/maps/1",
         {{"path", "v.tmx"}, {"characters", Json::array()}, {"changed_tiles", Json::array()}},
         "maps[1].path: \"v.tmx\" is listed twice"},
        {"/maps/0/characters/0/hidden", 1, "maps[0].characters[0].hidden: is a number, not true"},
        {"/maps/0/characters/0/name", std::string(257, 'n'),
         "maps[0].characters[0].name: is longer than 256 bytes"},
        {"/maps/0/characters/0/facing", nullptr, "maps[0].characters[0].facing: null is not"},
        {"/maps/0/changed_tiles/0/gid", -1, "changed_tiles[0].gid: -1 is outside 0..4294967295"},
        {"/maps/0/changed_tiles/0/gid", 4294967296u, "gid: 4294967296 is outside 0..4294967295"},
        {"/maps/0/changed_tiles/0/layer", "", "maps[0].changed_tiles[0].layer: is empty"},
        {"/maps/0/changed_tiles/0/x", 18446744073709551615u,
         "x: 18446744073709551615 is outside -1048576..1048576"},
        {"/story/values/k", Json::array({1}), "story.values.\"k\": is an array, not true, false"},
        {"/story/values/k", std::string(1025, 't'), "story.values.\"k\": is a text longer than"},
        {"/story/values/bad key", 1, "story.values.\"bad key\": is not a name of 1 to 64"},
        {"/story/values/k", 9223372036854775808u, "9223372036854775808 is outside"},
        {"/story/items/gem", 0, "story.items.\"gem\": 0 is outside 1..1000000000"},
        {"/story/items/gem", 1000000001, "story.items.\"gem\": 1000000001 is outside"},
        {"/story/items/gem", true, "story.items.\"gem\": is true or false, not a whole number"},
    };
    const Json good = Json::parse(SaveFormat::toText(smallSave()));
    for (const WrongMember& row : table) {
        // A fresh copy for each row, so that one row's wrong value is not still there to be
        // reported in the next.
        Json document = good;
        // Indexing with a pointer creates what is not there, so "/hero/z" adds a new member where
        // "/hero/x" replaces one.
        document[Json::json_pointer(row.pointer)] = row.value;
        SaveGame back;
        std::string fault;
        EXPECT_EQ(readBack(sealed(document), back, fault), SaveReading::Refused) << row.pointer;
        EXPECT_NE(fault.find(row.fault), std::string::npos) << fault;
        EXPECT_EQ(fault.rfind("s.json: ", 0), 0u) << fault;
    }
}

TEST(SaveFormat, AMissingMemberIsNamed) {
    // Each pointer must end in a member's name, not an array position: the last part is erased by
    // name and is also quoted in the expected fault.
    const char* const members[] = {"/written", "/hero/facing", "/story/items",
                                   "/maps/0/characters/0/x", "/maps/0/changed_tiles"};
    const Json good = Json::parse(SaveFormat::toText(smallSave()));
    for (const char* pointer : members) {
        Json document = good;
        const Json::json_pointer at(pointer);
        // The member is removed through the object that holds it: "/hero/facing" erases "facing"
        // from "/hero". For "/written" the parent is the empty pointer, which is the document
        // itself.
        document[at.parent_pointer()].erase(at.back());
        SaveGame back;
        std::string fault;
        EXPECT_EQ(readBack(sealed(document), back, fault), SaveReading::Refused) << pointer;
        EXPECT_NE(fault.find("has no member \"" + at.back() + "\""), std::string::npos) << fault;
    }
}

TEST(SaveFormat, ANewerFormatIsRefusedAsSuch) {
    // 2 is the first format past 1..1. 18446744073709551615 does not fit a signed 64-bit number;
    // taken as -1 it would look out of range instead of newer.
    for (const Json& format : {Json(2), Json(18446744073709551615u)}) {
        Json document = Json::parse(SaveFormat::toText(smallSave()));
        document["format"] = format;
        // In format 1 an unknown member is a fault of its own, so this also shows that the version
        // is judged before the members.
        document["new_member"] = "a later tavo's";
        SaveGame back;
        std::string fault;
        // Refused before the checksum, which a later format may compute otherwise.
        EXPECT_EQ(readBack(document.dump(2), back, fault), SaveReading::FromNewerTavo);
        EXPECT_NE(fault.find("s.json: was made by a newer tavo (format " + format.dump()),
                  std::string::npos)
            << fault;
    }
}

TEST(SaveFormat, TextsThatAreNotSavesAreRefused) {
    // The rows also pin which fault wins. {"format": 1} lacks every other member, yet the checksum
    // is what gets named. The 100000 open brackets are not complete JSON either, yet the depth is
    // reported. In the last row the outer object and eight arrays make nine levels, one past the
    // limit.
    const std::pair<std::string, const char*> table[] = {
        {"", "s.json: is empty"},
        {"   \n", "s.json: is not valid JSON: "},
        {"[1, 2]", "s.json: is not a save: it has no format version"},
        {"{\"format\": \"1\"}", "s.json: format: is not a whole number"},
        {"{\"format\": 1}", "s.json: has no checksum"},
        {std::string(100000, '['), "s.json: is not a save: arrays and objects nest deeper"},
        {"{\"format\": 1, \"a\": [[[[[[[[1]]]]]]]]}", "nest deeper than 8 levels"},
    };
    for (const auto& [text, expected] : table) {
        SaveGame back;
        std::string fault;
        EXPECT_EQ(readBack(text, back, fault), SaveReading::Refused) << expected;
        EXPECT_NE(fault.find(expected), std::string::npos) << fault;
    }
}

TEST(SaveFormat, ARefusedTextLeavesTheGameAsItWas) {
    // The game starts as the full save while the text holds the small one, so a value copied over
    // before the refusal would show in the comparison.
    SaveGame game = fullSave();
    std::string text = SaveFormat::toText(smallSave());
    // find gives the opening quote, so + 1 is the A and the name becomes "Eda". That is still a
    // valid name in valid JSON, which leaves the refusal to the checksum.
    text[text.find("\"Ada\"") + 1] = 'E';
    std::string fault;
    EXPECT_EQ(readBack(text, game, fault), SaveReading::Refused);
    EXPECT_TRUE(game == fullSave());
}

TEST(SaveFormat, WhatTheReaderWouldRefuseIsNeverWritten) {
    // Applies one change to a new small save and returns it, so each row differs from a writable
    // game in that change alone.
    const auto broken = [](auto change) {
        SaveGame game = smallSave();
        change(game);
        return game;
    };
    const std::pair<SaveGame, const char*> table[] = {
        {broken([](SaveGame& g) { g.heroCell.x = 1048577; }), "hero.x: 1048577 is outside"},
        {broken([](SaveGame& g) { g.heroFacing = 3; }), "hero.facing: \"\" is not"},
        {broken([](SaveGame& g) { g.written = "now"; }), "written: \"now\" is not a time"},
        {broken([](SaveGame& g) { g.heroMap = "gone.tmx"; }), "is not among the maps"},
        {broken([](SaveGame& g) { g.maps[0].changedTiles[0].layer.clear(); }), "layer: is empty"},
        {broken([](SaveGame& g) { g.maps.resize(4097); }), "maps: holds more than 4096"},
        {broken([](SaveGame& g) {
             // 65536 characters are not too many for one map. With those the first map already
             // has, the total goes past the limit, and the fault names the map where that happens.
             g.maps.push_back(
                 {"w.tmx", std::vector<SavedCharacter>(65536, {"c", {0, 0}, 1, 0}), {}});
         }),
         "maps[1].characters: brings the characters of all maps past 65536"},
        {broken([](SaveGame& g) {
             // 1 << 20 is 1048576, exactly the limit, so again it is the first map's changed tiles
             // that push the total past it.
             g.maps.push_back({"w.tmx", {}, std::vector<SavedTile>(1 << 20, {"l", {0, 0}, 1})});
         }),
         "maps[1].changed_tiles: brings the changed tiles of all maps past 1048576"},
    };
    for (const auto& [game, expected] : table) {
        try {
            SaveFormat::toText(game);
            // Reached only if toText returned. Another type of exception is not caught here and
            // fails the test through gtest.
            ADD_FAILURE() << "written: " << expected;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

TEST(SaveFormat, TheTimeIsWrittenInUtc) {
    EXPECT_EQ(SaveFormat::utcTime(0), "1970-01-01T00:00:00Z");
    // 1714583000 is 19844 days and 61400 seconds after the start of 1970; 61400 seconds are 17
    // hours, 3 minutes and 20 seconds. A conversion to local time would give another hour wherever
    // the clock is not on UTC.
    EXPECT_EQ(SaveFormat::utcTime(1714583000), "2024-05-01T17:03:20Z");
}

}  // namespace
