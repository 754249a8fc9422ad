// The window's origin: centred on the focus, held inside the map, 0 on an axis
// where the map is no larger than the window.
#include <gtest/gtest.h>

#include "level/Camera.h"

namespace {

// Runs a table of focus points and map sizes through Camera::origin with one fixed 320 x 224
// window and compares the corner it returns. The axes are independent, so one row can follow the
// focus in x while y is held at 0.
TEST(CameraTest, CentresOnTheFocusWithinTheMap) {
    const Point view = {320, 224};
    struct Case {
        const char* what;
        Point focus;
        Point mapSize;
        Point origin;
    };
    // In the first row 400 - 320 / 2 = 240 and 300 - 224 / 2 = 188. The far limit is map minus
    // window, 1000 - 320 = 680 and 800 - 224 = 576.
    const Case cases[] = {
        {"middle of a large map", {400, 300}, {1000, 800}, {240, 188}},
        {"near the top-left corner", {100, 50}, {1000, 800}, {0, 0}},
        {"exactly half a window from the corner", {160, 112}, {1000, 800}, {0, 0}},
        {"one pixel past that", {161, 113}, {1000, 800}, {1, 1}},
        {"near the bottom-right corner", {990, 790}, {1000, 800}, {680, 576}},
        {"exactly half a window from the far corner", {840, 688}, {1000, 800}, {680, 576}},
        {"a map smaller than the window", {50, 40}, {96, 80}, {0, 0}},
        {"a map the window's size", {300, 200}, {320, 224}, {0, 0}},
        {"one pixel wider than the window", {300, 100}, {321, 800}, {1, 0}},
        {"a wide, low map", {400, 50}, {640, 100}, {240, 0}},
        {"a narrow, tall map", {50, 700}, {200, 1000}, {0, 588}},
        {"a focus off the map clamps too", {-50, 5000}, {1000, 800}, {0, 576}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Camera::origin(c.focus, view, c.mapSize), c.origin);
    }
}

}  // namespace
