// The start-up key wait without a display: the library then has no keyboard, so
// there is no key to wait for and the wait must not hold up the maps the unit
// tests build (the fixed world's map waits in its constructor). Its waiting with
// a real keyboard is shown in tests/live/LiveKeyWaitTest.cpp.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "app/KeyWait.h"
#include "engine/StopRequest.h"
#include "support/Headless.h"

namespace {

TEST(KeyWaitTest, WithoutAKeyboardItReturnsAtOnceAndReadsNothing) {
    tavotest::useHeadlessAllegro();
    ASSERT_EQ(keyboard_driver, nullptr);
    clearStopRequest();
    clear_keybuf();
    simulate_keypress(KEY_SPACE << 8 | ' ');
    // On another thread, so that a wait that never ends fails instead of hanging.
    std::future<void> wait = std::async(std::launch::async, waitForKeyOrStop);
    const bool ended = wait.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!ended) requestStop(0);  // lets the wait end, so the test can
    EXPECT_TRUE(ended);
    EXPECT_TRUE(keypressed());  // the key is still in the buffer: nobody read it
    clearStopRequest();
    clear_keybuf();
}

}  // namespace
