/*
 * Checks how a Player puts its hero on a map, turns key values into directions and makes move
 * messages out of them. keyDirection stores the direction it finds and makeMoveMessage packs the
 * stored one with the map and the hero, so the key has to come before the message. Being inactive
 * stops the message but not the reading of keys. The tests on destruction let the player go out of
 * scope first, then close the error log and read what was written there.
 */
#include <gtest/gtest.h>

#include <string>

#include "log/Logs.h"
#include "player/Player.h"
#include "support/Headless.h"
#include "world/Being.h"
#include "world/Direction.h"
#include "world/Map.h"

namespace {

// readkey's value: scan code in bits 8 and up, character code below.
int keyValue(int scancode, int ascii = 0) { return (scancode << 8) | ascii; }

// GoogleTest makes a new fixture object for each test, so every test starts with an empty map. As
// a member, the map also outlives the players the tests create on it.
class PlayerTest : public ::testing::Test {
  protected:
    void SetUp() override { tavotest::useHeadlessAllegro(); }
    Map::Map map{20, 14};
};

TEST_F(PlayerTest, NewPlayerPutsItsHeroOnCellTwoTwo) {
    Player player(&map, nullptr);
    ASSERT_NE(player.getHero(), nullptr);
    EXPECT_EQ(player.getHero()->getPosition(), (Point{2, 2}));
    EXPECT_EQ(map.occupantAt(2, 2), player.getHero());
    EXPECT_EQ(player.getHero()->isOnMap(), 1);
    // 0 stands for no direction: no key has been read yet.
    EXPECT_EQ(player.getLastDirection(), 0);
    EXPECT_EQ(player.getMap(), &map);
}

TEST_F(PlayerTest, DefaultBindingsAreWSADAndIgnoreTheCharacterCode) {
    Player player(&map, nullptr);
    struct Case {
        int key;
        int direction;
    };
    // A is tried as 'a' and 'A', and D also with no character at all. Only the scan code may
    // count: with KEY_A being 1, the values 353 and 321 must both mean left.
    const Case cases[] = {
        {keyValue(KEY_W, 'w'), DIR_UP},    {keyValue(KEY_S, 's'), DIR_DOWN},
        {keyValue(KEY_A, 'a'), DIR_LEFT},  {keyValue(KEY_A, 'A'), DIR_LEFT},
        {keyValue(KEY_D, 'd'), DIR_RIGHT}, {keyValue(KEY_D, 0), DIR_RIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(player.keyDirection(c.key), c.direction);
        EXPECT_EQ(player.getLastDirection(), c.direction);
    }
}

TEST_F(PlayerTest, UnboundKeysReturnZeroAndKeepTheLastDirection) {
    Player player(&map, nullptr);
    // A real direction is stored first; starting from 0, a key that wrongly cleared it would go
    // unnoticed.
    ASSERT_EQ(player.keyDirection(keyValue(KEY_A)), DIR_LEFT);
    for (int key : {keyValue(KEY_LEFT), keyValue(KEY_UP), keyValue(KEY_SPACE, ' '),
                    keyValue(KEY_ENTER, 13), keyValue(KEY_ESC, 27), 0}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(player.keyDirection(key), 0);
        EXPECT_EQ(player.getLastDirection(), DIR_LEFT);
    }
}

TEST_F(PlayerTest, MoveMessageCarriesDirectionMapAndHero) {
    Player player(&map, nullptr);
    ASSERT_EQ(player.keyDirection(keyValue(KEY_D)), DIR_RIGHT);
    Message m = player.makeMoveMessage();
    EXPECT_EQ(m.type, MSG_MOVE);
    EXPECT_EQ(m.param, DIR_RIGHT);
    EXPECT_EQ(m.context, &map);
    EXPECT_EQ(m.subject, player.getHero());
    // The player keeps a message equal to the one it returned, so both are compared field by
    // field.
    const Message& kept = player.getMessage();
    EXPECT_EQ(kept.type, m.type);
    EXPECT_EQ(kept.param, m.param);
    EXPECT_EQ(kept.context, m.context);
    EXPECT_EQ(kept.subject, m.subject);
}

TEST_F(PlayerTest, MoveMessageBeforeAnyKeyCarriesNoDirection) {
    Player player(&map, nullptr);
    Message m = player.makeMoveMessage();
    EXPECT_EQ(m.type, MSG_MOVE);
    EXPECT_EQ(m.param, 0);
}

// The key still gives its direction, but the message comes back with type 0 and no subject, and
// the kept message has type 0 as well.
TEST_F(PlayerTest, InactivePlayerRecognisesKeysButRefusesToMove) {
    Player player(&map, nullptr);
    player.setActive(0);
    EXPECT_EQ(player.keyDirection(keyValue(KEY_W)), DIR_UP);
    Message m = player.makeMoveMessage();
    EXPECT_EQ(m.type, 0u);
    EXPECT_EQ(m.subject, nullptr);
    EXPECT_EQ(player.getMessage().type, 0u);
}

// The rock has to be placed before the player is made. The hero still reports (2,2) afterwards, so
// a position alone does not tell that a being stands on the map; isOffMap does.
TEST_F(PlayerTest, HeroOnATakenCellStaysOffTheMap) {
    Thing rock(0, 0);
    ASSERT_EQ(map.placeThing(&rock, 2, 2), 0);
    Player player(&map, nullptr);
    EXPECT_EQ(player.getHero()->getPosition(), (Point{2, 2}));
    EXPECT_EQ(player.getHero()->isOffMap(), 1);
    EXPECT_EQ(map.occupantAt(2, 2), &rock);
}

TEST_F(PlayerTest, DestructionLogsTheHerosLastCell) {
    tavotest::ScratchDir dir;
    ASSERT_EQ(openErrorLog(), 0);
    {
        Player player(&map, nullptr);
        ASSERT_EQ(player.getHero()->walk(&map, DIR_RIGHT), 0);
    }
    closeErrorLog();
    std::string log = dir.read("tavo_err.txt");
    EXPECT_NE(log.find("\nhero @ (3,2)\nEntry END "), std::string::npos) << log;
}

TEST_F(PlayerTest, DefaultPlayerHasNoHeroAndLogsNothing) {
    tavotest::ScratchDir dir;
    ASSERT_EQ(openErrorLog(), 0);
    {
        Player player;
        EXPECT_EQ(player.getHero(), nullptr);
    }
    closeErrorLog();
    EXPECT_EQ(dir.read("tavo_err.txt").find("hero @"), std::string::npos);
}

}  // namespace
