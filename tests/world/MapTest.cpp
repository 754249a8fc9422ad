/*
 * Checks the grid that records which thing stands on which tile. The map's cell and the thing's
 * own position are two records of the same fact, so the tests look at both after placing, moving
 * and removing, and after refusals. They also fix the result codes, which check wins when several
 * apply, and what the constructors put in the tiles and on the screen.
 */
#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <string>

#include "app/StatusLine.h"
#include "log/Logs.h"
#include "support/Headless.h"
#include "world/Direction.h"
#include "world/Map.h"
#include "world/Thing.h"

namespace {

using MapGrid = Map::Map;
using tavotest::countPixels;
using tavotest::ScratchDir;

constexpr int BLACK = 0;
constexpr int YELLOW = 1;

// blocked holds the DIR_ bits of the exits that are closed, and state holds flags such as
// TILE_OCCUPIED. The default state of 0 means nothing is marked.
Tile tileWith(std::uint8_t graphic, std::uint8_t blocked, std::uint8_t state = 0) {
    return Tile{graphic, 0, blocked, state};
}

// Maps built with a fill tile print a status line; keep it on the memory screen.
class MapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        // Tests count pixels over the whole screen, so text printed by an earlier map must be
        // gone.
        tavotest::clearScreen();
        // A global that the fill constructor advances; without the reset a test's result would
        // depend on those run before it.
        statusLine = 0;
    }
};

TEST_F(MapTest, NonPositiveSizesGiveAnEmptyMapThatPrintsNothing) {
    // One size of zero or less is enough to make both 0: MapGrid(0, 5) has height 0, not 5.
    const MapGrid maps[] = {MapGrid(0, 5, DEFAULT_TILE), MapGrid(-1, 3, DEFAULT_TILE),
                            MapGrid(4, 0, DEFAULT_TILE), MapGrid(0, 5), MapGrid(3, -2)};
    EXPECT_EQ(statusLine, 0);
    EXPECT_EQ(countPixels(tavotest::testScreen(), 0, 0, 640, 480, BLACK), 640 * 480);
    Thing t(0, 0);
    for (const MapGrid& m : maps) {
        EXPECT_EQ(m.getWidth(), 0);
        EXPECT_EQ(m.getHeight(), 0);
        EXPECT_TRUE(m.isOutside(0, 0));
        EXPECT_EQ(m.occupantAt(0, 0), nullptr);
        EXPECT_FALSE(m.isOccupied(0, 0));
        // Even a query starting at (0,0) must be answered without touching a tile, as there is
        // none.
        EXPECT_EQ(m.canMove(0, 0, DIR_RIGHT), 0);
    }
    MapGrid empty;
    EXPECT_TRUE(empty.isOutside(0, 0));
    // Every cell of an empty map is outside, so this gives the ordinary outside code 2.
    EXPECT_EQ(empty.placeThing(&t, 0, 0), 2);
    EXPECT_EQ(empty.removeThing(0, 0), nullptr);
    EXPECT_EQ(t.isOffMap(), 1);
}

TEST_F(MapTest, FillConstructorCopiesTheTileAndPrintsItsStatusLineInYellow) {
    // Starting at 3 rather than 0 shows that the constructor prints on the current line and then
    // moves on by one.
    statusLine = 3;
    MapGrid m(20, 14, DEFAULT_TILE);
    EXPECT_EQ(statusLine, 4);
    ASSERT_EQ(m.getWidth(), 20);
    ASSERT_EQ(m.getHeight(), 14);
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 20; ++x) {
            const Tile t = m.tileAt(x, y);
            ASSERT_EQ(m.tileGraphic(x, y), 5u);
            ASSERT_EQ(t.blocked, 0);
            ASSERT_EQ(t.spare, 0);
            ASSERT_EQ(t.state, 0);
            ASSERT_EQ(m.occupantAt(x, y), nullptr);
        }
    }
    BITMAP* screenBmp = tavotest::testScreen();
    // "Map::Map(int,int,Tile) called" is 29 characters of the 8x8 font, on line 3.
    EXPECT_GT(countPixels(screenBmp, 0, 30, 29 * 8, 8, YELLOW), 50);
    // Equal counts mean that no yellow pixel lies outside the text's own box.
    EXPECT_EQ(countPixels(screenBmp, 0, 0, 640, 480, YELLOW),
              countPixels(screenBmp, 0, 30, 29 * 8, 8, YELLOW));
}

TEST_F(MapTest, NumberingConstructorCountsGraphicsModulo256) {
    // 20 * 14 is 280 cells, more than a byte can number, so the last 24 repeat the graphics 0 to
    // 23.
    MapGrid m(20, 14);
    EXPECT_EQ(statusLine, 0);  // only the fill constructor announces itself
    for (int i = 0; i < 280; ++i) {
        const int x = i % 20;
        const int y = i / 20;
        const unsigned expected = i < 256 ? i : i - 256;
        ASSERT_EQ(m.tileGraphic(x, y), expected) << "cell " << x << "," << y;
        const Tile t = m.tileAt(x, y);
        ASSERT_EQ(t.spare, 0);
        ASSERT_EQ(t.blocked, 0);
        ASSERT_EQ(t.state, 0);
    }
    // Cell (15,12) has index 12 * 20 + 15 = 255, the last before the wrap; its right neighbour
    // starts again at 0.
    EXPECT_EQ(m.tileGraphic(15, 12), 255u);
    EXPECT_EQ(m.tileGraphic(16, 12), 0u);
    EXPECT_EQ(m.tileGraphic(19, 13), 23u);
}

TEST_F(MapTest, IsOutsideChecksAllFourEdges) {
    MapGrid m(4, 3);
    EXPECT_FALSE(m.isOutside(0, 0));
    // (3,2) is the last cell of a 4x3 map; the width and height themselves are already outside.
    EXPECT_FALSE(m.isOutside(3, 2));
    EXPECT_TRUE(m.isOutside(-1, 0));
    EXPECT_TRUE(m.isOutside(0, -1));
    EXPECT_TRUE(m.isOutside(4, 0));
    EXPECT_TRUE(m.isOutside(0, 3));
}

struct CanMoveCase {
    int x, y, direction, expected;
};

TEST_F(MapTest, CanMoveNeedsBothCellsInsideAndAnOpenExit) {
    MapGrid open(5, 5, DEFAULT_TILE);
    // From (-1,0) a step right would land inside, yet the answer is 0, so the start cell is
    // checked as well as the target.
    const CanMoveCase openCases[] = {
        {0, 3, DIR_LEFT, 0}, {4, 3, DIR_RIGHT, 0}, {2, 0, DIR_UP, 0},     {2, 4, DIR_DOWN, 0},
        {2, 2, 0, 1},        {2, 2, DIR_LEFT, 1},  {-1, 0, DIR_RIGHT, 0}, {5, 5, DIR_UP, 0},
        {2, 2, 5, 1},  // not a single code: a zero step stays inside
    };
    for (const CanMoveCase& c : openCases) {
        EXPECT_EQ(open.canMove(c.x, c.y, c.direction), c.expected)
            << c.x << "," << c.y << " dir " << c.direction;
    }
    // The closed exits belong to the tile being left; the opposite directions stay open although
    // the neighbours have the same bits set.
    MapGrid closed(5, 5, tileWith(5, DIR_UP | DIR_LEFT));
    EXPECT_EQ(closed.canMove(2, 2, DIR_UP), 0);
    EXPECT_EQ(closed.canMove(2, 2, DIR_LEFT), 0);
    EXPECT_EQ(closed.canMove(2, 2, DIR_DOWN), 1);
    EXPECT_EQ(closed.canMove(2, 2, DIR_RIGHT), 1);
}

TEST_F(MapTest, CanMoveIgnoresTheTargetsOccupant) {
    MapGrid m(3, 3, DEFAULT_TILE);
    Thing blocker(0, 0);
    ASSERT_EQ(m.placeThing(&blocker, 1, 1), 0);
    // A 1 here does not promise that moveThing will succeed, since that also refuses a taken
    // target.
    EXPECT_EQ(m.canMove(0, 1, DIR_RIGHT), 1);
}

TEST_F(MapTest, PlaceThingStoresPlacesAndMarksTheCell) {
    MapGrid m(4, 4, DEFAULT_TILE);
    Thing t(0, 0);
    EXPECT_EQ(m.placeThing(&t, 2, 3), 0);
    EXPECT_EQ(m.occupantAt(2, 3), &t);
    EXPECT_TRUE(m.isOccupied(2, 3));
    EXPECT_EQ(m.tileAt(2, 3).state & TILE_OCCUPIED, TILE_OCCUPIED);
    EXPECT_EQ(m.tileAt(2, 3).graphic, 5);  // the bit is added, the rest kept
    EXPECT_EQ(t.getPosition(), (Point{2, 3}));
    EXPECT_EQ(t.isOnMap(), 1);
}

TEST_F(MapTest, PlaceThingOnTakenCellChangesNothing) {
    MapGrid m(4, 4, DEFAULT_TILE);
    Thing first(0, 0);
    Thing second(0, 0);
    ASSERT_EQ(m.placeThing(&first, 1, 1), 0);
    EXPECT_EQ(m.placeThing(&second, 1, 1), 1);
    EXPECT_EQ(m.occupantAt(1, 1), &first);
    EXPECT_EQ(first.getPosition(), (Point{1, 1}));
    // The refused thing keeps its starting position, so it never claims a cell that the map gives
    // to another.
    EXPECT_EQ(second.getPosition(), (Point{-1, -1}));
    EXPECT_EQ(second.isOffMap(), 1);
}

TEST_F(MapTest, PlaceThingOutsideGivesTwo) {
    MapGrid m(4, 4, DEFAULT_TILE);
    Thing t(0, 0);
    EXPECT_EQ(m.placeThing(&t, 4, 0), 2);
    // (0,-1) would have a valid column, so the row has to be checked on its own.
    EXPECT_EQ(m.placeThing(&t, 0, -1), 2);
    EXPECT_EQ(t.isOffMap(), 1);
}

// Before the refusal the map wrote the null into the cell, set the occupied bit
// and then called through the null pointer.
TEST_F(MapTest, PlaceThingWithNoThingIsRefusedAndChangesNothing) {
    MapGrid m(4, 4, DEFAULT_TILE);
    EXPECT_EQ(m.placeThing(nullptr, 1, 2), MapGrid::NO_THING);
    // With no thing the answer is NO_THING even for a cell off the map, where a real thing would
    // get 2.
    EXPECT_EQ(m.placeThing(nullptr, 9, 9), MapGrid::NO_THING);
    EXPECT_EQ(m.tileAt(1, 2).state & TILE_OCCUPIED, 0);
    Thing t(0, 0);
    EXPECT_EQ(m.placeThing(&t, 1, 2), 0);  // the cell is still free
}

TEST_F(MapTest, StaleOccupiedBitWithEmptySlotDoesNotCountAsTaken) {
    // Every tile starts with the occupied bit set and no thing behind it, so the bit alone must
    // not count.
    MapGrid m(3, 3, tileWith(5, 0, TILE_OCCUPIED));
    EXPECT_FALSE(m.isOccupied(1, 1));
    Thing t(0, 0);
    EXPECT_EQ(m.placeThing(&t, 1, 1), 0);
    EXPECT_EQ(m.occupantAt(1, 1), &t);
}

TEST_F(MapTest, RemoveThingEmptiesTheCellAndLiftsTheThing) {
    MapGrid m(3, 3, DEFAULT_TILE);
    Thing t(0, 0);
    ASSERT_EQ(m.placeThing(&t, 2, 1), 0);
    EXPECT_EQ(m.removeThing(2, 1), &t);
    EXPECT_EQ(m.occupantAt(2, 1), nullptr);
    EXPECT_FALSE(m.isOccupied(2, 1));
    EXPECT_EQ(t.isOffMap(), 1);
    // Lifting keeps the last position, so a position inside the map does not prove that the thing
    // is on it; the flag does.
    EXPECT_EQ(t.getPosition(), (Point{2, 1}));
    // Removing from an empty cell or from outside gives null, so callers can tell that nothing was
    // lifted.
    EXPECT_EQ(m.removeThing(2, 1), nullptr);
    EXPECT_EQ(m.removeThing(-1, 1), nullptr);
    Thing next(0, 0);
    // The cell must be reusable after a removal, which a leftover record would prevent.
    EXPECT_EQ(m.placeThing(&next, 2, 1), 0);
}

TEST_F(MapTest, MoveThingKeepsRecordsAndPositionInStep) {
    MapGrid m(4, 4, DEFAULT_TILE);
    Thing t(0, 0);
    ASSERT_EQ(m.placeThing(&t, 1, 1), 0);
    EXPECT_EQ(m.moveThing(&t, DIR_RIGHT), 0);
    EXPECT_EQ(m.occupantAt(1, 1), nullptr);
    EXPECT_FALSE(m.isOccupied(1, 1));
    // The bit is checked apart from isOccupied, which is already false once the slot is empty and
    // would hide a bit left set.
    EXPECT_EQ(m.tileAt(1, 1).state & TILE_OCCUPIED, 0);
    EXPECT_EQ(m.occupantAt(2, 1), &t);
    EXPECT_TRUE(m.isOccupied(2, 1));
    EXPECT_EQ(t.getPosition(), (Point{2, 1}));
    EXPECT_EQ(t.isOnMap(), 1);
    // A walk round the square comes back to the start with one occupant in total.
    EXPECT_EQ(m.moveThing(&t, DIR_DOWN), 0);
    EXPECT_EQ(m.moveThing(&t, DIR_LEFT), 0);
    EXPECT_EQ(m.moveThing(&t, DIR_UP), 0);
    EXPECT_EQ(t.getPosition(), (Point{1, 1}));
    // Counting the whole grid catches a record left behind on any cell of the route (2,1), (2,2),
    // (1,2).
    int occupied = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) occupied += m.isOccupied(x, y) ? 1 : 0;
    }
    EXPECT_EQ(occupied, 1);
    EXPECT_EQ(m.occupantAt(1, 1), &t);
}

TEST_F(MapTest, MoveThingLeavesTheOnMapFlagAsItWas) {
    MapGrid m(3, 3, DEFAULT_TILE);
    Thing t(0, 0);
    ASSERT_EQ(m.placeThing(&t, 0, 0), 0);
    // Clears only the flag: position and map record still agree, so the move is accepted, and it
    // must not set the flag again.
    t.lift();
    EXPECT_EQ(m.moveThing(&t, DIR_DOWN), 0);
    EXPECT_EQ(t.isOnMap(), 0);
}

// The refusals must leave the map and the thing exactly as they were.
void expectUnmoved(const MapGrid& m, Thing& t, Point at) {
    // Checks both records, the thing's position and the map's slot and mark, since a half-done
    // move could change just one.
    EXPECT_EQ(t.getPosition(), at);
    EXPECT_EQ(m.occupantAt(at), &t);
    EXPECT_TRUE(m.isOccupied(at.x, at.y));
}

TEST_F(MapTest, MoveThingBlockedExitGivesThreeEvenAtTheEdge) {
    MapGrid m(3, 3, tileWith(5, DIR_LEFT | DIR_DOWN));
    Thing t(0, 0);
    ASSERT_EQ(m.placeThing(&t, 0, 1), 0);
    // From (0,1) the target (-1,1) is off the map, which alone would give 2; the closed exit is
    // tested first and gives 3.
    EXPECT_EQ(m.moveThing(&t, DIR_LEFT), 3);  // target outside too
    EXPECT_EQ(m.moveThing(&t, DIR_DOWN), 3);
    expectUnmoved(m, t, {0, 1});
    EXPECT_EQ(m.moveThing(&t, DIR_RIGHT), 0);
}

TEST_F(MapTest, MoveThingOffTheEdgeGivesTwo) {
    MapGrid m(3, 3, DEFAULT_TILE);
    Thing t(0, 0);
    // The bottom left corner of a 3x3 map, so left and down both lead outside while no exit is
    // closed.
    ASSERT_EQ(m.placeThing(&t, 0, 2), 0);
    EXPECT_EQ(m.moveThing(&t, DIR_LEFT), 2);
    EXPECT_EQ(m.moveThing(&t, DIR_DOWN), 2);
    expectUnmoved(m, t, {0, 2});
}

TEST_F(MapTest, MoveThingIntoTakenCellGivesOne) {
    MapGrid m(3, 3, DEFAULT_TILE);
    Thing mover(0, 0);
    Thing blocker(0, 0);
    ASSERT_EQ(m.placeThing(&mover, 1, 1), 0);
    ASSERT_EQ(m.placeThing(&blocker, 1, 0), 0);
    EXPECT_EQ(m.moveThing(&mover, DIR_UP), 1);
    expectUnmoved(m, mover, {1, 1});
    // The thing in the way must keep its cell as well, not be overwritten by the mover.
    expectUnmoved(m, blocker, {1, 0});
}

TEST_F(MapTest, MoveThingWithInvalidDirectionGivesOne) {
    MapGrid m(3, 3, DEFAULT_TILE);
    Thing t(0, 0);
    ASSERT_EQ(m.placeThing(&t, 1, 1), 0);
    // These codes have a zero step, so the target is the thing's own cell, which is taken and
    // gives the same 1 as any occupied target.
    for (int direction : {0, 3, 16, -1}) {
        EXPECT_EQ(m.moveThing(&t, direction), 1) << "direction " << direction;
    }
    expectUnmoved(m, t, {1, 1});
}

TEST_F(MapTest, MoveThingIntoCellWithStaleOccupiedBitSucceeds) {
    MapGrid m(3, 1, tileWith(5, 0, TILE_OCCUPIED));
    Thing t(0, 0);
    ASSERT_EQ(m.placeThing(&t, 0, 0), 0);
    EXPECT_EQ(m.moveThing(&t, DIR_RIGHT), 0);
    EXPECT_EQ(m.occupantAt(1, 0), &t);
    // Leaving clears the cell even though its bit was set before the thing arrived.
    EXPECT_FALSE(m.isOccupied(0, 0));
}

// A thing whose position disagrees with the map is reported once in the error
// log, and the line is flushed at once (it is there before the log is closed).
TEST_F(MapTest, MoveThingWithInconsistentRecordsLogsOneLineAndGivesMinusOne) {
    ScratchDir dir;
    ASSERT_EQ(openErrorLog(), 0);
    MapGrid m(3, 3, DEFAULT_TILE);
    Thing stranger(0, 0);
    // Never placed, so it still stands at (-1,-1), where the map can have no record of it.
    EXPECT_EQ(m.moveThing(&stranger, DIR_RIGHT), -1);
    // Read while the log is still open; text held back in the stream's buffer would be absent
    // here.
    const std::string written = dir.read("tavo_err.txt");
    closeErrorLog();
    const std::string line = "Map::moveThing data inconsistency at (-1,-1)\n";
    ASSERT_NE(written.find(line), std::string::npos) << written;
    // The report must be the last thing in the file, with nothing written after its newline.
    EXPECT_EQ(written.find(line), written.size() - line.size());
    EXPECT_EQ(written.find("Map::"), written.rfind("Map::"));  // exactly one line
}

TEST_F(MapTest, MoveThingReportsTheCoordinatesInDecimalAndChangesNothing) {
    ScratchDir dir;
    ASSERT_EQ(openErrorLog(), 0);
    // Without a switch back to decimal, (11,12) would be logged as (b,c).
    errorLog << std::hex;  // a previous writer may leave the stream in hex
    MapGrid m(20, 14, DEFAULT_TILE);
    Thing placed(0, 0);
    Thing moved(0, 0);
    ASSERT_EQ(m.placeThing(&placed, 11, 12), 0);
    moved.setPosition(11, 12);  // claims a cell that the map gives to another
    EXPECT_EQ(m.moveThing(&moved, DIR_UP), -1);
    closeErrorLog();
    EXPECT_NE(dir.read("tavo_err.txt").find("Map::moveThing data inconsistency at (11,12)\n"),
              std::string::npos);
    // The cell's rightful occupant must not be moved or cleared in place of the thing that claimed
    // it.
    expectUnmoved(m, placed, {11, 12});
    EXPECT_EQ(moved.getPosition(), (Point{11, 12}));
}

TEST_F(MapTest, GridTooLargeToIndexIsRefusedAsAnAllocationFailure) {
    // 70000 * 70000 is 4,900,000,000, beyond 32 bits. A product cut to 32 bits would come out as
    // 605,032,704 and give a grid far smaller than its stated size.
    EXPECT_THROW(MapGrid(70000, 70000), std::bad_alloc);
}

}  // namespace
