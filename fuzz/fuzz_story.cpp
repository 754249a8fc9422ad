// Map scripts in a running map world: two maps with scripts drawn from the input
// (support/StoryPlan.h), a session started on the first, then keys, frames, the
// scripts and maps saved again (good or damaged) and doors, in the order the input
// gives. After every step: the hero stands on its cell of the shown level, each
// person is on the grid where it stands unless hidden (then nowhere), and the
// story keeps its limits. Limits are lowered so that an endless loop costs little.
#include <allegro.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "actors/Character.h"
#include "level/LevelLoader.h"
#include "msg/Message.h"
#include "script/StoryState.h"
#include "session/LevelSession.h"
#include "support/Check.h"
#include "support/SessionMapPlan.h"
#include "support/SessionScratch.h"
#include "support/StoryPlan.h"

namespace {

constexpr std::size_t MEMORY_LIMIT = 8u << 20;
constexpr std::int64_t INSTRUCTIONS = 200000;
constexpr int MAX_STEPS = 64;
// Named by Allegro's scan codes; step() shifts them into the form takeKey() is given.
const int KEYS[] = {KEY_UP, KEY_DOWN,  KEY_LEFT,  KEY_RIGHT, KEY_W,
                    KEY_S,  KEY_SPACE, KEY_ENTER, KEY_F5};

// Replaces the whole file. The stream is a temporary, closed at the end of the statement, so the
// text is written out before the caller goes on to a reload.
void save(const char* path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Asks the session for its level each time instead of keeping a reference between steps, as a door
// or a reload may have changed which level is shown.
void checkWorld(LevelSession& session) {
    Level& level = session.currentLevel();
    const Point at = session.hero().getPosition();
    FUZZ_CHECK(level.grid().occupantAt(at) == &session.hero());
    for (const auto& person : level.characters()) {
        const Point cell = person->getPosition();
        if (person->isHidden()) {
            // Someone else may stand on a hidden person's cell; only the person itself must not be
            // there. A cell outside the level has no place on the grid, so the grid isn't asked.
            FUZZ_CHECK(level.isInside(cell) ? level.grid().occupantAt(cell) != person.get() : true);
        } else {
            FUZZ_CHECK(level.grid().occupantAt(cell) == person.get());
        }
    }
    const StoryState& story = session.stories().story();
    FUZZ_CHECK(story.values().size() <= StoryState::MAX_KEYS);
    for (const auto& [item, count] : story.items())
        FUZZ_CHECK(count >= 1 && count <= StoryState::MAX_COUNT);
}

// Ten equally likely numbers: three in ten press a key, three in ten run frames, and a script
// save, a map save, a door and a talk get one in ten each.
void step(FuzzedDataProvider& input, LevelSession& session, std::uint32_t& now) {
    switch (input.ConsumeIntegralInRange(0, 9)) {
        case 0:
        case 1:
        case 2: {
            Message message{};
            // The range includes both ends, so with nine keys the index runs from 0 to 8.
            const int key = KEYS[input.ConsumeIntegralInRange<std::size_t>(0, std::size(KEYS) - 1)];
            // Allegro's key values carry the scan code above the low byte, which holds the
            // character and is 0 here. The message is delivered only when the session says it
            // queued one.
            if (session.takeKey(key << 8, message) == Scene::KeyUse::Queued)
                session.deliverMove(message);
            break;
        }
        case 3:
        case 4:
        case 5: {
            // Up to 40 frames of up to 400 each, so one step moves the clock by 16000 at most.
            // Each update is drawn before the next.
            const int frames = input.ConsumeIntegralInRange(1, 40);
            for (int i = 0; i < frames; ++i) {
                now += input.ConsumeIntegralInRange(1, 400);
                session.update(now);
                session.draw();
            }
            break;
        }
        case 6: {
            // Only the file changes here; reload() is not called, unlike after a map save.
            const int map = input.ConsumeIntegralInRange(0, 1);
            save(tavofuzz::STORY_SCRIPT_PATHS[map], tavofuzz::storyScriptText(input));
            break;
        }
        case 7: {
            const int map = input.ConsumeIntegralInRange(0, 1);
            std::string text = tavofuzz::storyMapText(input, map);
            // About half of the saved maps are damaged, so the reload has to cope with a bad file
            // while a level is shown.
            if (input.ConsumeBool()) text = tavofuzz::damage(text, input);
            save(tavofuzz::STORY_MAP_PATHS[map], text);
            session.reload();
            break;
        }
        case 8:
            // The door may lead to the map already shown, and "nowhere" stands in for a spawn name
            // beside the usual one.
            session.passThrough(Door{Rect(0, 0, 1, 1),
                                     tavofuzz::STORY_MAP_PATHS[input.ConsumeIntegralInRange(0, 1)],
                                     input.ConsumeBool() ? "spawn" : "nowhere"});
            break;
        default:
            session.stories().talked(session.currentPath(), input.ConsumeBool() ? "talk" : "go",
                                     "ann");
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tavofuzz::prepareSessionScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Both maps and both scripts are written anew for each input, so nothing saved by an earlier
    // run leaks into this one.
    for (int map = 0; map < tavofuzz::STORY_MAPS; ++map) {
        save(tavofuzz::STORY_MAP_PATHS[map], tavofuzz::storyMapText(input, map));
        save(tavofuzz::STORY_SCRIPT_PATHS[map], tavofuzz::storyScriptText(input));
    }
    LevelLoader loader(tavofuzz::sessionPalette(), HeroSheet{tavofuzz::SESSION_HERO, 16, 16});
    // The seed comes from the input too, so that the same input can be played again.
    loader.setSeed(input.ConsumeIntegral<std::uint32_t>());
    tmx::ReadError error;
    std::unique_ptr<Level> first = loader.load(tavofuzz::STORY_MAP_PATHS[0], error);
    // A refused first map ends the run without a failure, as there is no session to test.
    if (!first) return 0;
    // The session takes over the level, and the loader is declared before it so that it outlives
    // it.
    LevelSession session(std::move(first), loader, tavofuzz::STORY_MAP_PATHS[0]);
    // Set before the first step, so every step below runs under the lowered limits.
    session.stories().limit(MEMORY_LIMIT, INSTRUCTIONS);
    std::uint32_t now = 0;
    for (int i = 0; i < MAX_STEPS && input.remaining_bytes() > 0; ++i) {
        step(input, session, now);
        checkWorld(session);
    }
    return 0;
}
