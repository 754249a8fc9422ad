// Where a world's save lives by default, and the first map's path kept in it.
#include <gtest/gtest.h>

#include "save/SavePaths.h"

namespace {

// The environment's values are handed over as arguments, so a row can say "not set" without
// changing the environment of the test process.
struct Place {
    const char* firstMap;
    const char* xdgDataHome;  // nullptr: not set
    const char* home;
    // An empty text means there is no default place: neither an absolute data directory nor a home
    // is given.
    const char* expected;
};

TEST(SavePaths, TheDefaultFileFollowsTheXdgRules) {
    // The save is named after the map's file name without its folder and last extension. Each byte
    // that is not allowed becomes one "_", so an accented letter of two bytes gives two. A name
    // that is only an extension is kept whole, and an empty path gives "world".
    const Place table[] = {
        {"maps/village.tmx", "/data", "/home/p", "/data/tavo/saves/village.json"},
        {"maps/village.tmx", "/data/", "/home/p", "/data/tavo/saves/village.json"},
        {"maps/village.tmx", nullptr, "/home/p", "/home/p/.local/share/tavo/saves/village.json"},
        {"maps/village.tmx", "", "/home/p/", "/home/p/.local/share/tavo/saves/village.json"},
        // A relative XDG_DATA_HOME is ignored.
        {"maps/village.tmx", "data", "/home/p", "/home/p/.local/share/tavo/saves/village.json"},
        {"maps/village.tmx", "data", nullptr, ""},
        {"maps/village.tmx", nullptr, "", ""},
        {"/w/My Town (2).tmj", "/d", nullptr, "/d/tavo/saves/My_Town__2_.json"},
        {"world.v2.tmx", "/d", nullptr, "/d/tavo/saves/world.v2.json"},
        {"maps/d\xc3\xa9j\xc3\xa0.tmx", "/d", nullptr, "/d/tavo/saves/d__j__.json"},
        {"maps/.tmx", "/d", nullptr, "/d/tavo/saves/.tmx.json"},
        {"maps/plain", "/d", nullptr, "/d/tavo/saves/plain.json"},
        {"", "/d", nullptr, "/d/tavo/saves/world.json"},
    };
    for (const Place& row : table) {
        // Streaming a null char pointer is undefined, hence the "(unset)" in the message.
        EXPECT_EQ(SavePaths::defaultFile(row.firstMap, row.xdgDataHome, row.home), row.expected)
            << row.firstMap << " " << (row.xdgDataHome ? row.xdgDataHome : "(unset)");
    }
}

TEST(SavePaths, TheFirstMapIsKeptRelativeToTheSaveAndFoundAgain) {
    const std::pair<const char*, const char*> table[] = {
        {"maps/village.tmx", "saves/s.json"},
        {"/w/maps/village.tmx", "/home/p/.local/share/tavo/saves/village.json"},
        {"village.tmx", "s.json"},
        {"a/../maps/./v.tmx", "/tmp/x/s.json"},
    };
    for (const auto& [map, save] : table) {
        const std::string kept = SavePaths::relativeToSave(map, save);
        EXPECT_FALSE(kept.empty() || kept[0] == '/') << kept;
        // The map is kept relative to two different saves and resolved from each; both ways must
        // lead to the same file, whatever the working directory is.
        EXPECT_EQ(SavePaths::resolveFromSave(kept, save),
                  SavePaths::resolveFromSave(SavePaths::relativeToSave(map, "any/where.json"),
                                             "any/where.json"))
            << map;
    }
    // From /w/saves one step up is /w, then down to maps/v.tmx; the next line goes the same way
    // back.
    EXPECT_EQ(SavePaths::relativeToSave("/w/maps/v.tmx", "/w/saves/s.json"), "../maps/v.tmx");
    EXPECT_EQ(SavePaths::resolveFromSave("../maps/v.tmx", "/w/saves/s.json"), "/w/maps/v.tmx");
}

}  // namespace
