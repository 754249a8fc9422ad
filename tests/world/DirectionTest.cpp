/*
 * Pins down the small value types the map code relies on: the unit step for a direction code,
 * point addition and scaling, and the order of a rectangle's values. A step added to a cell gives
 * its neighbour, and a step scaled by a negative number gives a drawing offset back towards the
 * old cell.
 */
#include <gtest/gtest.h>

#include "world/Direction.h"
#include "world/Point.h"
#include "world/Rect.h"

namespace {

struct StepCase {
    std::int32_t direction;
    Point step;
};

TEST(DirectionVector, GivesTheUnitStepOfEachCodeAndZeroForAnythingElse) {
    // Besides 0, the zero rows cover combined bits (3, 5, 12), a bit beyond the four codes (16)
    // and negative numbers.
    const StepCase cases[] = {
        {DIR_UP, {0, -1}}, {DIR_DOWN, {0, 1}}, {DIR_RIGHT, {1, 0}}, {DIR_LEFT, {-1, 0}},
        {0, {0, 0}},       {3, {0, 0}},        {5, {0, 0}},         {16, {0, 0}},
        {-1, {0, 0}},      {12, {0, 0}},       {-8, {0, 0}},
    };
    for (const StepCase& c : cases) {
        const Point p = directionVector(c.direction);
        EXPECT_EQ(p.x, c.step.x) << "direction " << c.direction;
        EXPECT_EQ(p.y, c.step.y) << "direction " << c.direction;
    }
}

TEST(PointArithmetic, SumAddsComponentwise) {
    EXPECT_EQ((Point{2, 2} + directionVector(DIR_UP)), (Point{2, 1}));
    // The sum is not clamped: a step left from column 0 gives -1, and the map has to reject it.
    EXPECT_EQ((Point{0, 5} + directionVector(DIR_LEFT)), (Point{-1, 5}));
    EXPECT_EQ((Point{-3, 7} + Point{10, -20}), (Point{7, -13}));
}

TEST(PointArithmetic, ScalingMultipliesBothComponents) {
    EXPECT_EQ(-16 * directionVector(DIR_RIGHT), (Point{-16, 0}));
    EXPECT_EQ(-12 * VEC_ZERO, (Point{0, 0}));
    EXPECT_EQ(-4 * directionVector(DIR_UP), (Point{0, 4}));
    EXPECT_EQ((3 * Point{-2, 5}), (Point{-6, 15}));
}

TEST(RectConstruction, KeepsTheFourValuesInOrder) {
    const Rect r(5, 3, 20, 14);
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(r.y, 3);
    EXPECT_EQ(r.w, 20);
    EXPECT_EQ(r.h, 14);
}

}  // namespace
