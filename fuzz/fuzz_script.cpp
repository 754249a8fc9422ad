// Map scripts: a random script (most often grown from seeds that use every game
// function), then random calls and random ends of waits, a reload now and then,
// against a world whose answers come from the input too. After every step the
// host's promises are checked: errors name the script, the story keeps its
// limits, memory stays under the limit, and a map that is not busy waits for
// nothing. Limits are lowered so that an endless loop costs little.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/MapScript.h"
#include "script/ScriptHost.h"
#include "script/ScriptWorld.h"
#include "script/StoryState.h"
#include "support/Check.h"

namespace {

// 8 MiB, which is 8388608 bytes.
constexpr std::size_t MEMORY_LIMIT = 8u << 20;
constexpr std::int64_t INSTRUCTIONS = 200000;
// Ends a run after 48 steps even when much input is left.
constexpr int MAX_STEPS = 48;

// Answers each request from the input; keeps nothing of the script's strings.
class FuzzWorld : public ScriptWorld {
  public:
    // Keeps a reference to the provider that step() draws from too, so the world's answers and the
    // choice of steps come out of one stream, in the order they are asked for.
    explicit FuzzWorld(FuzzedDataProvider& data) : input(data) {}

    void say(std::string_view text) override { seen += text.size(); }
    // A question must arrive with two to six answers; the script side has to refuse others before
    // they get here.
    void ask(std::string_view, const std::vector<std::string_view>& answers) override {
        FUZZ_CHECK(answers.size() >= 2 && answers.size() <= 6);
    }
    Outcome walkTo(std::string_view, int, int) override { return outcome(); }
    Outcome face(std::string_view, Direction direction) override {
        FUZZ_CHECK(direction == DIR_UP || direction == DIR_DOWN || direction == DIR_LEFT ||
                   direction == DIR_RIGHT);
        return outcome();
    }
    Outcome hide(std::string_view) override { return outcome(); }
    Outcome show(std::string_view) override { return outcome(); }
    // A GID of 0 is allowed, a negative one must never reach the world.
    Outcome setTile(std::string_view, int, int, std::int64_t gid) override {
        FUZZ_CHECK(gid >= 0);
        return outcome();
    }
    Outcome warp(std::string_view, std::string_view) override { return outcome(); }
    // The place can be any pair of ints, negative or huge, so the script side can't count on a
    // cell inside a map.
    HeroPlace hero() override {
        return {input.ConsumeIntegral<int>(), input.ConsumeIntegral<int>(), DIR_LEFT};
    }
    // The check comes before the draw because a range whose low end is above its high end makes
    // the provider abort. With n = 1 the answer can only be 1.
    int random(int n) override {
        FUZZ_CHECK(n >= 1);
        return input.ConsumeIntegralInRange(1, n);
    }
    void log(std::string_view text) override { seen += text.size(); }
    bool save(std::string& why) override {
        if (input.ConsumeBool()) return true;
        why = "no room";
        return false;
    }

  private:
    // A coin comes first, so Done is about half of the answers or more; otherwise a number from 0
    // to 5 is cast. Once the input is used up the provider gives the lowest value, so the coin
    // fails and the outcome is number 0.
    Outcome outcome() {
        return input.ConsumeBool() ? Outcome::Done
                                   : static_cast<Outcome>(input.ConsumeIntegralInRange(0, 5));
    }

    FuzzedDataProvider& input;
    std::size_t seen = 0;
};

void checkStory(const StoryState& story) {
    FUZZ_CHECK(story.values().size() <= StoryState::MAX_KEYS);
    FUZZ_CHECK(story.items().size() <= StoryState::MAX_KEYS);
    for (const auto& [key, value] : story.values()) {
        FUZZ_CHECK(StoryState::validKey(key));
        if (const auto* text = std::get_if<std::string>(&value)) {
            FUZZ_CHECK(text->size() <= StoryState::MAX_TEXT_BYTES);
        }
    }
    for (const auto& [item, count] : story.items()) {
        FUZZ_CHECK(StoryState::validKey(item));
        FUZZ_CHECK(count >= 1 && count <= StoryState::MAX_COUNT);
    }
}

// step() picks by index from 0 to 4, so a name added here is reached only if that range grows too.
const char* const FUNCTIONS[] = {"on_enter", "talk", "step", "go", "missing"};

// Does one random thing to the script. The clock belongs to the caller and only moves forward, by
// 0 to 2000 at a time.
void step(FuzzedDataProvider& input, MapScript& script, std::uint32_t& now) {
    // Drawn before the switch, so it uses up input even for the actions that take no function
    // name.
    const std::string function = FUNCTIONS[input.ConsumeIntegralInRange(0, 4)];
    switch (input.ConsumeIntegralInRange(0, 8)) {
        case 0:
            script.enter();
            break;
        case 1:
            script.talk(function, input.ConsumeRandomLengthString(16));
            break;
        case 2:
            script.step(function, input.ConsumeRandomLengthString(16));
            break;
        case 3:
            now += input.ConsumeIntegralInRange(0, 2000);
            script.update(now);
            break;
        case 4:
            script.talkClosed();
            break;
        case 5:
            // From -1 to 7 goes past both ends of the two to six answers a question may have,
            // whether they count from 0 or from 1.
            script.answer(input.ConsumeIntegralInRange(-1, 7));
            break;
        case 6:
            script.walkDone(input.ConsumeBool());
            break;
        case 7:
            script.reload(input.ConsumeRandomLengthString(512));
            break;
        default:
            script.stop();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The string ends at 4096 bytes, at the end of the input, or at a backslash followed by
    // something other than a backslash, so the input also chooses its length.
    const std::string source = input.ConsumeRandomLengthString(4096);
    StoryState story;
    std::vector<std::string> errors;
    // The handler and the host refer to the errors and the story, so both are declared before the
    // host and outlive it.
    ScriptHost host(story, [&errors](const std::string& message) { errors.push_back(message); });
    // The limits are set before open(), so loading the source already runs under them.
    host.budget().setMemoryLimit(MEMORY_LIMIT);
    host.budget().setInstructionLimit(INSTRUCTIONS);
    FuzzWorld world(input);
    std::string error;
    std::unique_ptr<MapScript> script = host.open(world, "fuzz.lua", source, error);
    if (!script) {
        FUZZ_CHECK(error.rfind("fuzz.lua", 0) == 0);
        return 0;
    }
    std::uint32_t now = 0;
    for (int i = 0; i < MAX_STEPS && input.remaining_bytes() > 0; ++i) {
        step(input, *script, now);
        // Each call must have finished or be waiting by the time it returns; no script may still
        // be running between steps.
        FUZZ_CHECK(!host.running());
        FUZZ_CHECK(host.budget().memoryUsed() <= MEMORY_LIMIT);
        // This goes one way only: a busy script may be waiting for any kind of thing.
        if (!script->busy()) FUZZ_CHECK(script->waitingFor() == MapScript::WaitKind::None);
        for (const std::string& message : errors) FUZZ_CHECK(message.rfind("fuzz.lua", 0) == 0);
        // Emptied after the check, so each message is looked at once and the list doesn't grow
        // over the steps.
        errors.clear();
        checkStory(story);
    }
    return 0;
}
