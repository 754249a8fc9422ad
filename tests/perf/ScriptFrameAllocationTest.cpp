// A map script's part of a frame (MapScript::update) allocates nothing while no
// call runs, and nothing while a call waits for its time or for the talk box:
// neither through operator new (AllocationCounter.cpp) nor in the script
// engine's own memory (ScriptBudget counts its blocks).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "script/MapScript.h"
#include "script/QuietWorld.h"
#include "script/ScriptHost.h"
#include "script/StoryState.h"

namespace {

constexpr int FRAMES = 300;

TEST(ScriptFrameAllocationTest, UpdatesWithNoCallDueAllocateNothing) {
    StoryState story;
    std::vector<std::string> errors;
    ScriptHost host(story, [&errors](const std::string& message) { errors.push_back(message); });
    QuietWorld world;
    std::string error;
    auto script = host.open(world, "frame.lua",
                            "function long_wait() wait(1000000) end\n"
                            "function talk() say('a line') end\n",
                            error);
    ASSERT_TRUE(script) << error;
    std::uint32_t now = 0;

    const auto framesAllocate = [&] {
        const std::size_t news = perftest::allocationCount();
        const std::size_t blocks = host.budget().allocations();
        for (int frame = 0; frame < FRAMES; ++frame) script->update(now += 16);
        return (perftest::allocationCount() - news) + (host.budget().allocations() - blocks);
    };
    EXPECT_EQ(framesAllocate(), 0u) << "no call";
    script->talk("long_wait", "clock");
    EXPECT_EQ(script->waitingFor(), MapScript::WaitKind::Time);
    EXPECT_EQ(framesAllocate(), 0u) << "a call waiting for its time";
    script->stop();
    script->talk("talk", "ann");
    EXPECT_EQ(script->waitingFor(), MapScript::WaitKind::Talk);
    EXPECT_EQ(framesAllocate(), 0u) << "a call waiting for the talk box";
    EXPECT_TRUE(script->talkClosed());  // the counts above saw real waits
    EXPECT_TRUE(errors.empty());
}

}  // namespace
