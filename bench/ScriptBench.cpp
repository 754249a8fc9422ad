// Map scripts, timed turn by turn (PairedTimer):
//   script/step_set_vs_empty   one on_step call that sets a story key (started,
//                              run to its end) against a call of an empty function:
//                              what setting a key adds to the cost of a call
//   script/update_idle         MapScript::update with no call running or due, the
//                              cost every frame pays; against an empty function
//                              call through a pointer, the floor of any per-frame
//                              hook (its allocations are checked by test_perf)
// No display and no pictures: the script host needs neither.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "PairReport.h"
#include "script/MapScript.h"
#include "script/QuietWorld.h"
#include "script/ScriptHost.h"
#include "script/StoryState.h"

namespace {

using namespace tavobench;

constexpr const char* SCRIPT =
    "function stepped_on_flowers() set('flowers_seen', true) end\n"
    "function nothing() end\n";

struct Scripted {
    StoryState story;
    ScriptHost host{story, [](const std::string&) { std::abort(); }};  // no error expected
    QuietWorld world;
    std::unique_ptr<MapScript> script;

    Scripted() {
        std::string error;
        script = host.open(world, "bench.lua", SCRIPT, error);
        if (!script) std::abort();
    }
};

void stepSetVsEmpty(benchmark::State& state) {
    Scripted s;
    const std::string setter = "stepped_on_flowers";
    const std::string empty = "nothing";
    const std::string trigger = "flowers";
    comparePair(
        state, [&] { s.script->step(setter, trigger); }, [&] { s.script->step(empty, trigger); });
    if (s.story.get("flowers_seen") == nullptr) state.SkipWithError("the key was not set");
}
BENCHMARK(stepSetVsEmpty)->Name("script/step_set_vs_empty")->UseManualTime()->Iterations(1 << 14);

void noFrameWork(std::uint32_t) {}
void (*volatile floorHook)(std::uint32_t) = noFrameWork;

void updateIdle(benchmark::State& state) {
    Scripted s;
    std::uint32_t now = 0;
    comparePair(
        state, [&] { s.script->update(now += 16); }, [&] { floorHook(now += 16); });
}
BENCHMARK(updateIdle)->Name("script/update_idle")->UseManualTime()->Iterations(1 << 14);

}  // namespace
