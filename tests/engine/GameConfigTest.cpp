/*
 * Feeds short ini texts to readGameConfig and compares the sheet name, the frame size and the log
 * text it leaves behind. One parameterized test runs over a table of cases, each starting from a
 * fresh GameConfig, so whatever an ini leaves out shows the defaults: npc.pcx at 16 by 16. A last
 * test sends 5000 bytes of mixed values as the sheet name to check that the stored name stays
 * inside its buffer.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "engine/GameConfig.h"

namespace {

struct Case {
    const char* name;
    std::string ini;
    std::string sheet;
    int width;
    int height;
    // The exact echo, line ends included. It shows the value kept, so a number that fails to read
    // is logged as the default.
    std::string log;
};

// Keeps test names and failure messages short: the case's name, not its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class GameConfigRead : public ::testing::TestWithParam<Case> {};

TEST_P(GameConfigRead, GivesSheetSizesAndLogLines) {
    const Case& c = GetParam();
    std::istringstream in(c.ini);
    std::ostringstream log;
    GameConfig config;
    readGameConfig(in, log, config);
    EXPECT_EQ(std::string(config.spriteSheet), c.sheet);
    EXPECT_EQ(config.frameWidth, c.width);
    EXPECT_EQ(config.frameHeight, c.height);
    EXPECT_EQ(log.str(), c.log);
}

const std::string LONG_NAME(200, 'n');
const std::string CUT_NAME(79, 'n');

// Input is taken in blank-separated tokens, except that a number stops at its first non-digit:
// "20px" gives 20 and leaves "px" to be echoed as a word. A number that cannot be read keeps the
// default and ends the reading, so after "wide" the CharacterSizeY = 32 has no effect.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameConfigRead,
    ::testing::Values(
        Case{"empty", "", "npc.pcx", 16, 16, ""},
        Case{"only blanks", " \n\t \r\n", "npc.pcx", 16, 16, ""},
        Case{"full", "CharacterSet = npc.pcx\nCharacterSizeX = 16\nCharacterSizeY = 32\n",
             "npc.pcx", 16, 32,
             "CharacterSet = npc.pcx\nCharacterSizeX = 16\nCharacterSizeY = 32\n"},
        Case{"height only", "CharacterSizeY = 24", "npc.pcx", 16, 24, "CharacterSizeY = 24\n"},
        Case{"lines do not matter", "CharacterSizeX\n:\n\n 20 CharacterSet\t->\thero.pcx",
             "hero.pcx", 20, 16, "CharacterSizeX : 20\nCharacterSet -> hero.pcx\n"},
        Case{"no blanks is one token", "CharacterSet=hero.pcx", "npc.pcx", 16, 16,
             "CharacterSet=hero.pcx\n"},
        Case{"number then letters", "CharacterSizeX = 20px", "npc.pcx", 20, 16,
             "CharacterSizeX = 20\npx\n"},
        Case{"letters end the reading", "CharacterSizeX = wide CharacterSizeY = 32", "npc.pcx", 16,
             16, "CharacterSizeX = 16\n"},
        Case{"out of range ends the reading", "CharacterSizeY = 99999999999 CharacterSet = a.pcx",
             "npc.pcx", 16, 16, "CharacterSizeY = 16\n"},
        Case{"signs and zero", "CharacterSizeX = -8 CharacterSizeY = +0", "npc.pcx", -8, 0,
             "CharacterSizeX = -8\nCharacterSizeY = 0\n"},
        Case{"last entry wins", "CharacterSet = a.pcx CharacterSet = b.pcx", "b.pcx", 16, 16,
             "CharacterSet = a.pcx\nCharacterSet = b.pcx\n"},
        Case{"other words are echoed", "hello CharacterSizeX = 12 world", "npc.pcx", 12, 16,
             "hello\nCharacterSizeX = 12\nworld\n"},
        Case{"file ends after the key", "CharacterSizeX", "npc.pcx", 16, 16,
             "CharacterSizeX CharacterSizeX 16\n"},
        Case{"file ends after the separator", "CharacterSet =", "npc.pcx", 16, 16,
             "CharacterSet = npc.pcx\n"},
        // The separator is the token in hand for the later tests.
        Case{"separator meets the later keys", "CharacterSet CharacterSizeY x.pcx = 24", "x.pcx",
             16, 24, "CharacterSet CharacterSizeY x.pcx = 24\n"},
        Case{"case matters", "characterset = a.pcx", "npc.pcx", 16, 16, "characterset\n=\na.pcx\n"},
        Case{"long value is cut to 79", "CharacterSet = " + LONG_NAME + " CharacterSizeX = 8",
             CUT_NAME, 8, 16, "CharacterSet = " + CUT_NAME + "\nCharacterSizeX = 8\n"},
        Case{"long word is echoed cut, once", LONG_NAME + " CharacterSizeY = 9", "npc.pcx", 16, 9,
             CUT_NAME + "\nCharacterSizeY = 9\n"}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // GoogleTest takes only letters, digits and underscores here, so "only blanks" becomes
        // "only_blanks"; no two cases may end up with the same name.
        std::string name;
        for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
        return name;
    });

TEST(GameConfigBinary, ArbitraryBytesNeverOverrunTheBuffers) {
    std::string bytes;
    // 251 is prime and does not divide 7919, so the values run through 1 to 251 without a zero
    // byte; blanks are among them and split the stream into many tokens.
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919) % 251 + 1);
    std::istringstream in("CharacterSet = " + bytes);
    std::ostringstream log;
    GameConfig config;
    readGameConfig(in, log, config);
    EXPECT_LT(std::string(config.spriteSheet).size(), static_cast<size_t>(CONFIG_TOKEN_SIZE));
}

}  // namespace
