/*
 * Plays short sequences of stop requests against the shared stop state and checks the flag and the
 * remembered signal after each one.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <vector>

#include "engine/StopRequest.h"

namespace {

TEST(StopRequest, TheFirstSignalIsKeptAndTheCloseButtonKeepsNone) {
    struct Case {
        const char* name;
        std::vector<int> requests;  // signal numbers in order; 0 the close button
        int kept;
    } cases[] = {
        {"nothing", {}, 0},
        {"close button", {0}, 0},
        {"one signal", {SIGTERM}, SIGTERM},
        {"two signals", {SIGHUP, SIGTERM}, SIGHUP},
        {"close then signal", {0, SIGINT}, SIGINT},
        {"signal then close", {SIGINT, 0}, SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state outlives a pass, so without this a signal kept by one case would carry over
        // into the next.
        clearStopRequest();
        for (int s : c.requests) requestStop(s);
        EXPECT_EQ(isStopRequested(), !c.requests.empty());
        EXPECT_EQ(stopSignal(), c.kept);
    }
    clearStopRequest();
    EXPECT_FALSE(isStopRequested());
}

}  // namespace
