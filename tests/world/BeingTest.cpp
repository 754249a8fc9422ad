/*
 * Checks how a walking being moves on the map at once while its picture catches up over the
 * following draws. The fixture sets the animation clock by hand, so time stands still until a test
 * moves it. A walk updates the map and position first; the first draw or advanceWalk after it
 * starts the animation, and later ones advance it by comparing ticks. Drawn frames are recognised
 * by colour in a memory bitmap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Timers.h"
#include "gfx/SpriteSet.h"
#include "log/Logs.h"
#include "support/Headless.h"
#include "world/Being.h"
#include "world/Direction.h"
#include "world/Map.h"

namespace {

using tavotest::BitmapPtr;

// A 12-frame sheet where frame c is a solid block of colour FRAME_BASE + c, so a
// pixel of the buffer tells which frame was drawn where.
constexpr int FRAME_BASE = 20;
// Must stay outside FRAME_BASE to FRAME_BASE + 11, that is 20 to 31, or bare buffer would be taken
// for a drawn frame.
constexpr int BACKGROUND = 200;

BitmapPtr makeFrameSheet(int frameW, int frameH) {
    BitmapPtr sheet = tavotest::makeBitmap(12 * frameW, frameH);
    for (int c = 0; c < 12; ++c) {
        // rectfill includes both corners, hence the - 1: with 16-pixel frames, frame 2 covers x 32
        // to 47 and leaves 48 to frame 3.
        rectfill(sheet.get(), c * frameW, 0, c * frameW + frameW - 1, frameH - 1, FRAME_BASE + c);
    }
    return sheet;
}

class BeingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Allegro has to be up before the sheet and buffer bitmaps can be made.
        tavotest::useHeadlessAllegro();
        // A walk's phases are timed from this tick unless the test sets another.
        setAnimTicks(1000);
        sheet = makeFrameSheet(16, 16);
        sprites = std::make_unique<SpriteSet>(sheet.get(), 16, 16);
        // 320x224 is the 20x14 map at 16 pixels a cell, so a cell's pixel position is its
        // coordinates times 16.
        buffer = tavotest::makeBitmap(320, 224, BACKGROUND);
    }

    void place(int x, int y) { ASSERT_EQ(map.placeThing(&hero, x, y), 0); }

    // Draws the hero as the renderer would for its cell.
    void drawAtCell() {
        Point p = hero.getPosition();
        hero.draw(buffer.get(), sprites.get(), p.x * 16, p.y * 16);
    }

    // The frame whose colour fills the 16x16 block at (x, y), or -1.
    int frameAt(int x, int y) {
        int colour = getpixel(buffer.get(), x, y);
        // All 256 pixels must match the corner pixel, so a frame drawn even one pixel off gives
        // -1. An untouched block is uniform too and gives 200 - 20 = 180, which is no frame
        // number.
        if (tavotest::countPixels(buffer.get(), x, y, 16, 16, colour) != 256) return -1;
        return colour - FRAME_BASE;
    }

    Map::Map map{20, 14};
    Being hero;
    // Declared before sprites, so it is destroyed after the set that was built from it.
    BitmapPtr sheet;
    std::unique_ptr<SpriteSet> sprites;
    BitmapPtr buffer;
};

TEST_F(BeingTest, NewBeingStandsFacingDownOffTheMap) {
    EXPECT_EQ(hero.getPosition(), (Point{-1, -1}));
    EXPECT_EQ(hero.getFlags(), 0u);
    // Each direction has three frames with the standing one in the middle: 1 up, 4 right, 7 down,
    // 10 left.
    EXPECT_EQ(hero.getFrame(), 7);
    EXPECT_EQ(hero.getKind(), 0x01000000);
    EXPECT_EQ(hero.getSubkind(), 0x01000000);
}

TEST_F(BeingTest, DrawsItsFrameStandingOnTheCellBottom) {
    hero.draw(buffer.get(), sprites.get(), 32, 48);
    EXPECT_EQ(frameAt(32, 48), 7);
    EXPECT_EQ(getpixel(buffer.get(), 32, 47), BACKGROUND);
    EXPECT_EQ(getpixel(buffer.get(), 32, 64), BACKGROUND);
}

TEST_F(BeingTest, TallFramesReachIntoTheCellAbove) {
    BitmapPtr tall = makeFrameSheet(16, 32);
    SpriteSet tallSprites(tall.get(), 16, 32);
    // Frames are aligned by their bottom edge: a 32-pixel frame drawn at y 48 fills rows 32 to 63,
    // ending where a 16-pixel one would.
    hero.draw(buffer.get(), &tallSprites, 32, 48);
    EXPECT_EQ(tavotest::countPixels(buffer.get(), 32, 32, 16, 32, FRAME_BASE + 7), 16 * 32);
    EXPECT_EQ(getpixel(buffer.get(), 32, 31), BACKGROUND);
}

TEST_F(BeingTest, WalkOffTheMapIsRefusedButTurns) {
    // Facing and frame change before the map is asked, so a refused walk still turns the being.
    EXPECT_EQ(hero.walk(&map, DIR_LEFT), -2);  // still at (-1, -1): outside
    EXPECT_EQ(hero.getFacing(), DIR_LEFT);
    EXPECT_EQ(hero.getFrame(), 10);
}

TEST_F(BeingTest, WalkResults) {
    struct Case {
        const char* name;
        Point start;
        std::int32_t direction;
        int result;
        Point end;
        int frame;
    };
    // A code that is not a single direction is still stored as the facing, but the standing frame
    // stays at the initial 7. Refused walks end on their start cell.
    const Case cases[] = {
        {"right", {2, 2}, DIR_RIGHT, 0, {3, 2}, 4},
        {"up", {2, 2}, DIR_UP, 0, {2, 1}, 1},
        {"left edge", {0, 5}, DIR_LEFT, -2, {0, 5}, 10},
        {"bottom edge", {4, 13}, DIR_DOWN, -2, {4, 13}, 7},
        {"no direction", {2, 2}, 0, -2, {2, 2}, 7},
        {"two bits", {2, 2}, DIR_UP | DIR_RIGHT, -2, {2, 2}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new map and being for each case, so no facing, position or occupant carries over from
        // the case before.
        Map::Map fresh(20, 14);
        Being being;
        ASSERT_EQ(fresh.placeThing(&being, c.start.x, c.start.y), 0);
        EXPECT_EQ(being.walk(&fresh, c.direction), c.result);
        EXPECT_EQ(being.getPosition(), c.end);
        EXPECT_EQ(fresh.occupantAt(c.end.x, c.end.y), &being);
        EXPECT_EQ(being.getFrame(), c.frame);
        EXPECT_EQ(being.getFacing(), static_cast<std::uint8_t>(c.direction));
        EXPECT_EQ(being.isMoving(), c.result == 0 ? 1 : 0);
    }
}

TEST_F(BeingTest, WalkIntoAnotherOccupantIsRefused) {
    Thing rock(0, 0);
    place(2, 2);
    ASSERT_EQ(map.placeThing(&rock, 3, 2), 0);
    // The refusal looks the same as at the map edge: -2, with the being turned to face the rock.
    EXPECT_EQ(hero.walk(&map, DIR_RIGHT), -2);
    EXPECT_EQ(hero.getPosition(), (Point{2, 2}));
    EXPECT_EQ(hero.getFrame(), 4);
}

TEST_F(BeingTest, WalkWithANullMapIsRefused) {
    place(2, 2);
    EXPECT_EQ(hero.walk(nullptr, DIR_RIGHT), -2);
    EXPECT_EQ(hero.getPosition(), (Point{2, 2}));
}

TEST_F(BeingTest, WalkWhenTheMapDisagreesReturnsMinusOneAndLogsOnce) {
    // Created before the log is opened, because the log is read back from this directory.
    tavotest::ScratchDir dir;
    ASSERT_EQ(openErrorLog(), 0);
    // Only the being's own position changes; the map's cell (5,5) stays empty, which is the
    // disagreement that walk runs into.
    hero.setPosition(5, 5);  // the map never saw it there
    EXPECT_EQ(hero.walk(&map, DIR_RIGHT), -1);
    EXPECT_EQ(hero.getFrame(), 4);
    closeErrorLog();
    std::string log = dir.read("tavo_err.txt");
    EXPECT_NE(log.find("Map::moveThing data inconsistency at (5,5)\n"), std::string::npos);
    // Searches again from just past the first hit, so a second report would be found.
    EXPECT_EQ(log.find("inconsistency", log.find("inconsistency") + 1), std::string::npos);
}

// The whole step, phase by phase, with the timer driven by hand.
TEST_F(BeingTest, StepAnimatesInFourPhasesOfMoreThan125Ms) {
    place(2, 2);
    ASSERT_EQ(hero.walk(&map, DIR_RIGHT), 0);
    EXPECT_EQ(hero.getPosition(), (Point{3, 2}));  // the map moved it at once
    EXPECT_EQ(hero.isMoving(), 1);
    // Moving and animating are separate states: walk sets the first, and the first draw sets the
    // second and starts the clock.
    EXPECT_EQ(hero.isAnimating(), 0);

    struct Phase {
        std::uint32_t ticks;
        int offsetX;
        int frame;
        int animating;
    };
    // A phase ends when more than 125 ticks have passed since the last change, and the next is
    // timed from there: 1000, 1126, 1252, 1378, 1504. Each moves the picture 4 pixels from the old
    // cell towards the new one.
    const Phase phases[] = {
        {1000, -16, 4, 1},                    // start: still on the old cell
        {1125, -16, 4, 1},                    // not yet more than 125 ms
        {1126, -12, 3, 1},                    // phase 1
        {1251, -12, 3, 1}, {1252, -8, 4, 1},  // phase 2
        {1378, -4, 5, 1},                     // phase 3
        {1504, 0, 4, 0},                      // end
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.ticks);
        setAnimTicks(p.ticks);
        // Wipes the last picture, which would otherwise overlap the new one and spoil the colour
        // check.
        clear_to_color(buffer.get(), BACKGROUND);
        drawAtCell();
        EXPECT_EQ(hero.getOffset(), (Point{p.offsetX, 0}));
        EXPECT_EQ(hero.getFrame(), p.frame);
        EXPECT_EQ(hero.isAnimating(), p.animating);
        // Cell (3,2) starts at pixel (48,32); an offset of -16 puts the picture at x 32, the cell
        // just left.
        EXPECT_EQ(frameAt(48 + p.offsetX, 32), p.frame);
        // During the step a walk is refused and changes nothing.
        if (p.animating) {
            // The result 1 means busy, unlike the -2 of a refusal, and here the being does not
            // even turn.
            EXPECT_EQ(hero.walk(&map, DIR_DOWN), 1);
            EXPECT_EQ(hero.getFrame(), p.frame);
            EXPECT_EQ(hero.getFacing(), DIR_RIGHT);
        }
    }
    EXPECT_EQ(hero.isMoving(), 0);
    EXPECT_EQ(hero.getStep(), VEC_ZERO);
    EXPECT_EQ(hero.getAnimStep(), 0);
    EXPECT_EQ(hero.walk(&map, DIR_DOWN), 0);  // idle again: accepted
}

TEST_F(BeingTest, PhaseTimingSurvivesTheCounterWrap) {
    place(2, 2);
    // Unsigned subtraction keeps elapsed time right across the wrap: at tick 119 it is 6 + 119 =
    // 125, still too early, and at 120 it is 126, enough for phase 1.
    setAnimTicks(4294967290u);  // six below the wrap
    ASSERT_EQ(hero.walk(&map, DIR_UP), 0);
    drawAtCell();
    EXPECT_EQ(hero.getLastAnimTime(), 4294967290u);
    setAnimTicks(119);
    drawAtCell();
    EXPECT_EQ(hero.getAnimStep(), 0);
    setAnimTicks(120);
    drawAtCell();
    EXPECT_EQ(hero.getAnimStep(), 1);
    // The step up is (0,-1), and phase 1 scales it by -12, giving 12 pixels below the new cell.
    EXPECT_EQ(hero.getOffset(), (Point{0, 12}));  // walking up: the picture slides up
}

TEST_F(BeingTest, TwoWalksWithoutADrawMoveTwoCellsAndAnimateTheLast) {
    place(2, 2);
    ASSERT_EQ(hero.walk(&map, DIR_RIGHT), 0);
    // Accepted because no draw has started the first step's animation; only an animating being
    // answers 1.
    ASSERT_EQ(hero.walk(&map, DIR_DOWN), 0);
    EXPECT_EQ(hero.getPosition(), (Point{3, 3}));
    drawAtCell();
    // The offset belongs to the second step alone, so the picture starts at (3,2), pixel (48,32),
    // and the cell (2,2) is never shown.
    EXPECT_EQ(hero.getOffset(), (Point{0, -16}));
    EXPECT_EQ(frameAt(48, 32), 7);
}

// What the level and the characters call each frame for beings they may not
// draw: the same walk as a drawn one, tick for tick, with no picture involved.
TEST_F(BeingTest, AdvanceWalkTakesTheStepThroughTheSamePhasesAsDraw) {
    Being twin;
    place(2, 2);
    // Three rows below the hero, so the two walk side by side without blocking each other.
    ASSERT_EQ(map.placeThing(&twin, 2, 5), 0);
    twin.advanceWalk();  // standing still: nothing to advance
    EXPECT_EQ(twin.getFlags(), hero.getFlags());
    EXPECT_EQ(twin.getLastAnimTime(), 0u);
    ASSERT_EQ(hero.walk(&map, DIR_RIGHT), 0);
    ASSERT_EQ(twin.walk(&map, DIR_RIGHT), 0);
    int phasesSeen = 0;
    // 18 steps of 7 make 126, so the samples hit every phase change exactly. The step is over at
    // 1504, and the rest checks that both stay idle alike.
    for (std::uint32_t t = 1000; t <= 1700; t += 7) {
        SCOPED_TRACE(t);
        setAnimTicks(t);
        drawAtCell();
        twin.advanceWalk();
        ASSERT_EQ(twin.getFlags(), hero.getFlags());
        ASSERT_EQ(twin.getOffset(), hero.getOffset());
        ASSERT_EQ(twin.getFrame(), hero.getFrame());
        ASSERT_EQ(twin.getStep(), hero.getStep());
        ASSERT_EQ(twin.getLastAnimTime(), hero.getLastAnimTime());
        phasesSeen = std::max(phasesSeen, twin.getAnimStep());
        ASSERT_EQ(twin.getAnimStep(), hero.getAnimStep());
    }
    // Shows that the loop really went through the last phase, since two beings that never moved
    // would also compare equal.
    EXPECT_EQ(phasesSeen, 3);
    EXPECT_EQ(twin.isMoving(), 0);
    EXPECT_EQ(twin.getPosition(), (Point{3, 5}));
}

TEST_F(BeingTest, WithoutASpriteSetTheWalkStillEnds) {
    place(2, 2);
    ASSERT_EQ(hero.walk(&map, DIR_RIGHT), 0);
    // Five draws, at 1000, 1126, 1252, 1378 and 1504, are just enough to start the step and finish
    // it.
    for (std::uint32_t t = 1000; t <= 1600; t += 126) {
        setAnimTicks(t);
        EXPECT_EQ(hero.draw(buffer.get(), nullptr, 48, 32), 0);
    }
    EXPECT_EQ(hero.isMoving(), 0);
    EXPECT_EQ(tavotest::countPixels(buffer.get(), 0, 0, 320, 224, BACKGROUND), 320 * 224);
}

}  // namespace
