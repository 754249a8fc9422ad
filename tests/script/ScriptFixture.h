#pragma once
// A host with a fake world that writes down every request as a line of text
// ("say:Hello", "ask:Which?|red|blue", "walk:bob:3:4"), and helpers that run a
// piece of script as a call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/MapScript.h"
#include "script/ScriptHost.h"
#include "script/ScriptWorld.h"
#include "script/StoryState.h"

namespace scripttest {

class FakeWorld : public ScriptWorld {
  public:
    std::vector<std::string> events;
    HeroPlace heroPlace{3, 4, DIR_LEFT};
    MapScript* closeAtOnce = nullptr;  // say() reports the box closed from inside

    void say(std::string_view text) override;
    void ask(std::string_view question, const std::vector<std::string_view>& answers) override;
    Outcome walkTo(std::string_view name, int x, int y) override;
    Outcome face(std::string_view name, Direction direction) override;
    Outcome hide(std::string_view name) override;
    Outcome show(std::string_view name) override;
    Outcome setTile(std::string_view layer, int x, int y, std::int64_t gid) override;
    Outcome warp(std::string_view map, std::string_view spawn) override;
    HeroPlace hero() override;
    int random(int n) override;
    void log(std::string_view text) override;
    // "save", then true, or false with "disk full" when `saveFails`.
    bool save(std::string& why) override;
    bool saveFails = false;

    // "nobody" is no one, "nolayer" no layer, cells past 50 outside, tiles past 100 unknown.
    static Outcome nameOutcome(std::string_view name);
};

class ScriptTest : public ::testing::Test {
  protected:
    // A script of the given source, "test.lua"; fails the test when it does not load.
    std::unique_ptr<MapScript> open(const std::string& source, FakeWorld* in = nullptr);
    // Runs `body` as the function go() of a fresh script, called as a talk to "obj".
    std::unique_ptr<MapScript> call(const std::string& body);
    std::string lastError() const { return errors.empty() ? "" : errors.back(); }
    std::string events() const;  // the world's lines joined by " / "

    StoryState story;
    std::vector<std::string> errors;
    ScriptHost host{story, [this](const std::string& message) { errors.push_back(message); }};
    FakeWorld world;
};

}  // namespace scripttest
