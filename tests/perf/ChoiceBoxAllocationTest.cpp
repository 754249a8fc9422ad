// A question is drawn every frame while the player thinks: its lines are laid out
// when it opens, and drawing them, marker included, allocates nothing. Counted
// with AllocationCounter.cpp's replacements.
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "support/Headless.h"
#include "talk/ChoiceBox.h"

namespace {

constexpr int FRAMES = 300;
constexpr int INK = 22;

TEST(ChoiceBoxAllocationTest, DrawingAnOpenQuestionAllocatesNothing) {
    tavotest::useHeadlessAllegro();
    tavotest::BitmapPtr picture = tavotest::makeBitmap(TalkBox::VIEW_W, TalkBox::VIEW_H, 9);
    ASSERT_NE(picture, nullptr);
    ChoiceBox box;
    ASSERT_TRUE(box.open("The ferryman looks up from his nets. Where to?",
                         {"The far bank.", "The mill, by the old road that the river took.",
                          "Nowhere, thank you."}));
    ASSERT_TRUE(box.move(+1));

    const std::size_t before = perftest::allocationCount();
    for (int frame = 0; frame < FRAMES; ++frame) box.draw(picture.get(), 20, 21, INK);
    EXPECT_EQ(perftest::allocationCount() - before, 0u);
    EXPECT_GT(tavotest::countPixels(picture.get(), TalkBox::BOX_X, box.top(), TalkBox::BOX_W,
                                    ChoiceBox::BOX_BOTTOM + 1 - box.top(), INK),
              0);  // it really drew
}

}  // namespace
