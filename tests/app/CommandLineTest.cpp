// The options the game starts with: what each one fills in, and that every
// refusal names the option at fault so the player knows what to fix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

// Keeps the outcome, the options and the error text of one run together, so a test can check all
// three after the argument array is gone.
struct Parsed {
    bool ok;
    LaunchOptions options;
    std::string error;
};

// Builds an argument list as main would get it and runs the parser on it. The vector is taken by
// value, so putting the program name in front leaves the caller's table row unchanged.
Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "tavo");
    Parsed out{false, {}, {}};
    // argc includes the program name: {"--seed", "0"} is passed as 3 entries. No null pointer
    // follows the last entry, as one does in main's argv, so the parser has to stop by the count.
    out.ok = CommandLine::parse(static_cast<int>(args.size()), args.data(), out.options, out.error);
    return out;
}

TEST(CommandLineTest, AcceptedOptionsFillInWhatTheyAskFor) {
    struct Case {
        const char* what;
        std::vector<const char*> args;
        bool help;
        bool version;
        std::string mapPath;
        // Compared with the result of frameLimit(), not with a stored value, because the default
        // depends on the map: no limit option gives 60 with a map and 0 without one. A given limit
        // wins on either side of --map, and so does 0.
        std::int32_t frameLimit;  // what the loop is held to
        // Tells a given seed 0 from no seed at all: both leave seed at 0, and only this flag
        // differs.
        bool hasSeed;
        std::uint32_t seed;
    };
    // The limits are tried at both ends, 1 and 1000, and the seed at 4294967295, the largest value
    // 32 bits hold. The refusal table has the neighbours just outside, 1001 and 4294967296.
    const Case cases[] = {
        {"no arguments: the fixed world", {}, false, false, "", 0, false, 0},
        {"a map: 60 frames a second",
         {"--map", "maps/cave.tmx"},
         false,
         false,
         "maps/cave.tmx",
         60,
         false,
         0},
        {"a map without a limit",
         {"--map", "a.tmx", "--fps-limit", "0"},
         false,
         false,
         "a.tmx",
         0,
         false,
         0},
        {"a map with its own limit",
         {"--fps-limit", "144", "--map", "a.tmx"},
         false,
         false,
         "a.tmx",
         144,
         false,
         0},
        {"no limit for the fixed world", {"--fps-limit", "0"}, false, false, "", 0, false, 0},
        {"an fps limit", {"--fps-limit", "60"}, false, false, "", 60, false, 0},
        {"the lowest limit", {"--fps-limit", "1"}, false, false, "", 1, false, 0},
        {"the highest limit", {"--fps-limit", "1000"}, false, false, "", 1000, false, 0},
        {"a seed", {"--seed", "12345"}, false, false, "", 0, true, 12345},
        {"seed 0 is a seed", {"--seed", "0"}, false, false, "", 0, true, 0},
        {"the largest seed", {"--seed", "4294967295"}, false, false, "", 0, true, 4294967295u},
        {"help", {"--help"}, true, false, "", 0, false, 0},
        {"short help", {"-h"}, true, false, "", 0, false, 0},
        {"version", {"--version"}, false, true, "", 0, false, 0},
        {"all together",
         {"--seed", "7", "--map", "a.tmx", "--fps-limit", "30", "--version"},
         false,
         true,
         "a.tmx",
         30,
         true,
         7},
        {"a later map wins",
         {"--map", "a.tmx", "--map", "b.tmx"},
         false,
         false,
         "b.tmx",
         60,
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed p = parse(c.args);
        // An assertion, not an expectation: the options of a refused row mean nothing here, so the
        // test ends at the first one and prints the parser's own error.
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.help, c.help);
        EXPECT_EQ(p.options.version, c.version);
        EXPECT_EQ(p.options.mapPath, c.mapPath);
        EXPECT_EQ(p.options.frameLimit(), c.frameLimit);
        EXPECT_EQ(p.options.hasSeed, c.hasSeed);
        EXPECT_EQ(p.options.seed, c.seed);
    }
}

TEST(CommandLineTest, RefusalsNameTheOptionAndTheBadValue) {
    struct Case {
        const char* what;
        std::vector<const char*> args;
        // Plain substrings, looked for in no particular order. Where a value stands in single
        // quotes, as in "'60fps'", the quotes have to be in the message too.
        std::vector<std::string> errorNames;  // each must appear in the error text
    };
    // The number rows fail in different ways: 99999999999 fits 64 bits but is above the limit,
    // while the 23-digit one overflows even long long, so only the option's name is asked for
    // there. "60fps" and "0x10" start with valid digits, so a parser that stopped at the first bad
    // character would wrongly accept them.
    const Case cases[] = {
        {"unknown option", {"--fullscreen"}, {"unknown option", "--fullscreen"}},
        {"a stray word", {"cave.tmx"}, {"cave.tmx"}},
        {"unknown after a good one", {"--fps-limit", "60", "--vsync"}, {"--vsync"}},
        {"map without a value", {"--map"}, {"--map", "needs a value"}},
        {"map with an empty name", {"--map", ""}, {"--map"}},
        {"fps limit without a value", {"--fps-limit"}, {"--fps-limit", "needs a value"}},
        {"seed without a value", {"--seed"}, {"--seed", "needs a value"}},
        {"save without a value", {"--save"}, {"--save", "needs a value"}},
        {"save with an empty name", {"--save", "", "--map", "a.tmx"}, {"--save", "file name"}},
        {"save without a map", {"--save", "x.json"}, {"--save", "--map"}},
        {"save with a check", {"--check", "a.tmx", "--save", "x.json"}, {"--save", "--map"}},
        {"fps limit -1", {"--fps-limit", "-1"}, {"--fps-limit", "'-1'", "0 (no limit) to 1000"}},
        {"fps limit 1001", {"--fps-limit", "1001"}, {"--fps-limit", "'1001'"}},
        {"fps limit abc", {"--fps-limit", "abc"}, {"--fps-limit", "'abc'"}},
        {"fps limit too long for any int",
         {"--fps-limit", "99999999999"},
         {"--fps-limit", "'99999999999'"}},
        {"fps limit past what strtoll holds",
         {"--fps-limit", "99999999999999999999999"},
         {"--fps-limit"}},
        {"fps limit with a tail", {"--fps-limit", "60fps"}, {"--fps-limit", "'60fps'"}},
        {"fps limit empty", {"--fps-limit", ""}, {"--fps-limit"}},
        {"fps limit in hex", {"--fps-limit", "0x10"}, {"--fps-limit", "'0x10'"}},
        {"check without a file", {"--check"}, {"--check", "needs a value"}},
        {"check with an empty name", {"--check", ""}, {"--check", "file name"}},
        {"check with two files", {"--check", "a.tmx", "b.tmx"}, {"--check", "'a.tmx'", "'b.tmx'"}},
        {"check twice", {"--check", "a.tmx", "--check", "b.tmx"}, {"--check", "'b.tmx'"}},
        {"check and play at once", {"--check", "a.tmx", "--map", "b.tmx"}, {"--check", "--map"}},
        {"a word before check", {"b.tmx", "--check", "a.tmx"}, {"unknown option", "'b.tmx'"}},
        {"seed -1", {"--seed", "-1"}, {"--seed", "'-1'"}},
        {"seed one past 32 bits", {"--seed", "4294967296"}, {"--seed", "'4294967296'"}},
        {"seed abc", {"--seed", "abc"}, {"--seed", "'abc'"}},
        {"seed 99999999999", {"--seed", "99999999999"}, {"--seed", "'99999999999'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed p = parse(c.args);
        // Carries on after a wrongly accepted row, so the missing error pieces are reported as
        // well and the later rows still run.
        EXPECT_FALSE(p.ok);
        for (const std::string& name : c.errorNames) {
            EXPECT_NE(p.error.find(name), std::string::npos)
                << "error '" << p.error << "' does not mention " << name;
        }
    }
}

// --check reads one map and plays nothing: the path as given, no map to play.
TEST(CommandLineTest, CheckTakesOneFileAsGiven) {
    struct Case {
        const char* what;
        std::vector<const char*> args;
        std::string checkPath;
    };
    // Whatever follows --check is its value, even with leading dashes: {"--check", "--map"} gives
    // the path "--map" and does not start a map option. Paths are compared as text, so "./a
    // b/../x.tmx" must not be shortened.
    const Case cases[] = {
        {"nothing to check", {}, ""},
        {"a map", {"--check", "maps/village.tmx"}, "maps/village.tmx"},
        {"a path as typed", {"--check", "./a b/../x.tmx"}, "./a b/../x.tmx"},
        {"with a seed and a limit",
         {"--seed", "3", "--check", "a.tmx", "--fps-limit", "0"},
         "a.tmx"},
        {"a name that looks like an option", {"--check", "--map"}, "--map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed p = parse(c.args);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.checkPath, c.checkPath);
        // Holds for every row, since --check together with --map is refused.
        EXPECT_EQ(p.options.mapPath, "");
    }
}

// --save names the map world's save file, as given; without it the world's own.
TEST(CommandLineTest, SaveNamesTheSaveFileOfAMapWorld) {
    struct Case {
        const char* what;
        std::vector<const char*> args;
        std::string savePath;
    };
    // With --save before --map accepted, whether a map is missing can only be judged once all
    // arguments are read. A repeated --save replaces the earlier one, unlike a second --check,
    // which is an error.
    const Case cases[] = {
        {"the world's own", {"--map", "a.tmx"}, ""},
        {"a file", {"--map", "a.tmx", "--save", "saves/one.json"}, "saves/one.json"},
        {"before the map", {"--save", "/tmp/x y.json", "--map", "a.tmx"}, "/tmp/x y.json"},
        {"a later one wins", {"--map", "a.tmx", "--save", "a", "--save", "b"}, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed p = parse(c.args);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.savePath, c.savePath);
        // The map is fixed here and not a column of the table, so a new row has to use a.tmx too.
        EXPECT_EQ(p.options.mapPath, "a.tmx");
    }
}

TEST(CommandLineTest, UsageListsEveryOptionAndVersionNamesTheGame) {
    const std::string usage = CommandLine::usage();
    // This list is kept by hand: an option added to the parser is checked in the usage text only
    // once it is named here.
    for (const char* option :
         {"--map", "--check", "--save", "--fps-limit", "--seed", "--help", "--version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(usage.back(), '\n');
    const std::string version = CommandLine::versionText();
    // rfind with position 0 can match only at the very start, so this is a "begins with" check;
    // the space keeps a longer word such as "tavox" from passing.
    EXPECT_EQ(version.rfind("tavo ", 0), 0u);
    EXPECT_EQ(version.back(), '\n');
}

}  // namespace
