#include <gtest/gtest.h>

#include "support/Headless.h"
#include "world/Thing.h"

namespace {

using tavotest::countPixels;
using tavotest::makeBitmap;

constexpr int WHITE = 2;
constexpr int GREEN = 5;

TEST(Thing, StartsOffMapAtMinusOneWithNoFlags) {
    Thing t(0x11, 0x22);
    EXPECT_EQ(t.getKind(), 0x11);
    EXPECT_EQ(t.getSubkind(), 0x22);
    EXPECT_EQ(t.getPosition(), (Point{-1, -1}));
    EXPECT_EQ(t.getFlags(), 0u);
    EXPECT_EQ(t.isOffMap(), 1);
    EXPECT_EQ(t.isOnMap(), 0);
    EXPECT_EQ(t.hasFlag4(), 0);
}

TEST(Thing, PlaceSetsPositionAndOnMapLiftKeepsPosition) {
    Thing t(0, 0);
    t.place(3, 4);
    EXPECT_EQ(t.getPosition(), (Point{3, 4}));
    EXPECT_EQ(t.isOnMap(), 1);
    EXPECT_EQ(t.isOffMap(), 0);
    t.lift();
    EXPECT_EQ(t.getPosition(), (Point{3, 4}));
    EXPECT_EQ(t.isOnMap(), 0);
    EXPECT_EQ(t.isOffMap(), 1);
}

TEST(Thing, BothSettersReplaceThePosition) {
    Thing t(0, 0);
    t.setPosition(Point{7, -2});
    EXPECT_EQ(t.getPosition(), (Point{7, -2}));
    t.setPosition(0, 9);
    EXPECT_EQ(t.getPosition(), (Point{0, 9}));
    EXPECT_EQ(t.isOnMap(), 0);  // moving is not placing
}

TEST(Thing, SetAndClearFlagsTouchOnlyTheGivenBits) {
    Thing t(0, 0);
    t.setFlags(THING_ON_MAP | THING_FLAG4 | BEING_ANIMATING);
    t.setFlags(BEING_MOVING);
    EXPECT_EQ(t.getFlags(), THING_ON_MAP | THING_FLAG4 | BEING_ANIMATING | BEING_MOVING);
    t.clearFlags(BEING_MOVING);
    EXPECT_EQ(t.getFlags(), THING_ON_MAP | THING_FLAG4 | BEING_ANIMATING);
    EXPECT_EQ(t.hasFlag4(), 1);
    t.clearFlags(THING_FLAG4);
    EXPECT_EQ(t.hasFlag4(), 0);
    EXPECT_EQ(t.isOnMap(), 1);
}

// A subclass that reacts to being moved must see placement through its own setter.
class TrackedThing : public Thing {
  public:
    TrackedThing() : Thing(0, 0) {}
    using Thing::setPosition;
    void setPosition(std::int32_t x, std::int32_t y) override {
        ++setterCalls;
        Thing::setPosition(x, y);
    }
    int setterCalls = 0;
};

TEST(Thing, PlaceGoesThroughTheVirtualSetter) {
    TrackedThing t;
    Thing& base = t;
    base.place(5, 6);
    EXPECT_EQ(t.setterCalls, 1);
    EXPECT_EQ(t.getPosition(), (Point{5, 6}));
}

class ThingDraw : public ::testing::Test {
  protected:
    void SetUp() override { tavotest::useHeadlessAllegro(); }

    // Checks the disc for a cell whose top-left pixel is (x, y) on a white canvas.
    static void expectDiscInCell(BITMAP* canvas, int x, int y) {
        const int cx = x + 8;
        const int cy = y + 8;
        EXPECT_EQ(getpixel(canvas, cx, cy), GREEN);
        // Radius 7: the four extreme points are in, one pixel further is out.
        EXPECT_EQ(getpixel(canvas, cx - 7, cy), GREEN);
        EXPECT_EQ(getpixel(canvas, cx + 7, cy), GREEN);
        EXPECT_EQ(getpixel(canvas, cx, cy - 7), GREEN);
        EXPECT_EQ(getpixel(canvas, cx, cy + 7), GREEN);
        EXPECT_EQ(getpixel(canvas, cx - 8, cy), WHITE);
        EXPECT_EQ(getpixel(canvas, cx + 8, cy), WHITE);
        EXPECT_EQ(getpixel(canvas, cx, cy - 8), WHITE);
        EXPECT_EQ(getpixel(canvas, cx, cy + 8), WHITE);
        // The cell's corners are outside the disc.
        EXPECT_EQ(getpixel(canvas, x, y), WHITE);
        EXPECT_EQ(getpixel(canvas, x + 15, y), WHITE);
        EXPECT_EQ(getpixel(canvas, x, y + 15), WHITE);
        EXPECT_EQ(getpixel(canvas, x + 15, y + 15), WHITE);
        // Everything green lies in the 15x15 box around the centre.
        const int all = countPixels(canvas, 0, 0, canvas->w, canvas->h, GREEN);
        EXPECT_EQ(countPixels(canvas, cx - 7, cy - 7, 15, 15, GREEN), all);
        // A disc of radius 7 covers roughly pi * 7.5^2 pixels.
        EXPECT_GT(all, 140);
        EXPECT_LT(all, 200);
    }
};

TEST_F(ThingDraw, DrawsAGreenDiscCentredInTheCell) {
    auto canvas = makeBitmap(48, 40, WHITE);
    Thing t(0, 0);
    EXPECT_EQ(t.draw(canvas.get(), 20, 12), 0);
    expectDiscInCell(canvas.get(), 20, 12);
}

TEST_F(ThingDraw, SpriteSetFormDrawsTheSameDisc) {
    auto viaCell = makeBitmap(48, 40, WHITE);
    auto viaSprites = makeBitmap(48, 40, WHITE);
    Thing t(0, 0);
    t.draw(viaCell.get(), 5, 9);
    auto* anySpriteSet = reinterpret_cast<SpriteSet*>(viaCell.get());  // never looked at
    EXPECT_EQ(t.draw(viaSprites.get(), anySpriteSet, 5, 9), 0);
    expectDiscInCell(viaSprites.get(), 5, 9);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 48; ++x) {
            ASSERT_EQ(getpixel(viaSprites.get(), x, y), getpixel(viaCell.get(), x, y))
                << "at " << x << "," << y;
        }
    }
}

// Both forms return at once: the disc drawn into a null bitmap would crash here.
// Afterwards the same Thing still draws its disc, so the null draw left it whole.
TEST_F(ThingDraw, NullDestinationIsSkipped) {
    Thing t(0, 0);
    EXPECT_EQ(t.draw(nullptr, 0, 0), 0);
    EXPECT_EQ(t.draw(nullptr, nullptr, 0, 0), 0);
    auto canvas = makeBitmap(48, 40, WHITE);
    EXPECT_EQ(t.draw(canvas.get(), 20, 12), 0);
    expectDiscInCell(canvas.get(), 20, 12);
}

}  // namespace
