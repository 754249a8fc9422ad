// The talk box is drawn every frame while it is open: the pages are made when it
// opens, and drawing them, marker included, allocates nothing. Counted with
// AllocationCounter.cpp's replacements.
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "support/Headless.h"
#include "talk/TalkBox.h"

namespace {

constexpr int FRAMES = 300;
constexpr int INK = 22;

TEST(TalkBoxAllocationTest, DrawingAnOpenBoxAllocatesNothing) {
    tavotest::useHeadlessAllegro();
    tavotest::BitmapPtr picture = tavotest::makeBitmap(TalkBox::VIEW_W, TalkBox::VIEW_H, 9);
    ASSERT_NE(picture, nullptr);
    TalkBox box;
    box.open(
        "The miller says the river moved in the night, and took the old road with it. "
        "Nobody has crossed to the far bank since. Ask the ferryman, if he is still awake; "
        "he sleeps by the boathouse most afternoons.");
    ASSERT_GT(box.pageCount(), 1);  // so the marker is drawn too

    const std::size_t before = perftest::allocationCount();
    for (int frame = 0; frame < FRAMES; ++frame) box.draw(picture.get(), 20, 21, INK);
    EXPECT_EQ(perftest::allocationCount() - before, 0u);
    EXPECT_GT(tavotest::countPixels(picture.get(), TalkBox::BOX_X, TalkBox::BOX_Y, TalkBox::BOX_W,
                                    TalkBox::BOX_H, INK),
              0);  // it really drew
}

}  // namespace
