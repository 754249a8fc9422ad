/*
 * Records what a script asks of its world as lines of text, so that a test can compare a whole run
 * with one string. Requests go into one vector in the order they arrive, while a few reserved
 * names and limits make them fail on demand. Nothing here moves or shows anything; the test itself
 * must report the end of a talk, a question or a walk to the script. The helpers load a source
 * against such a world and start its function, which runs until it first has to wait.
 */
#include "ScriptFixture.h"

namespace scripttest {

void FakeWorld::say(std::string_view text) {
    events.push_back("say:" + std::string(text));
    // The line is recorded first, because the report re-enters the script that is still making
    // this request.
    if (closeAtOnce) closeAtOnce->talkClosed();
}

void FakeWorld::ask(std::string_view question, const std::vector<std::string_view>& answers) {
    std::string line = "ask:" + std::string(question);
    for (std::string_view answer : answers) line += "|" + std::string(answer);
    events.push_back(line);
}

ScriptWorld::Outcome FakeWorld::nameOutcome(std::string_view name) {
    if (name == "nobody") return Outcome::NoSuchName;
    if (name == "nolayer") return Outcome::NoSuchLayer;
    return Outcome::Done;
}

ScriptWorld::Outcome FakeWorld::walkTo(std::string_view name, int x, int y) {
    // A cell outside is refused before anything is recorded, whereas an unknown name leaves its
    // line and is refused afterwards. A coordinate of 50 still passes.
    if (x > 50 || y > 50) return Outcome::OutsideMap;
    events.push_back("walk:" + std::string(name) + ":" + std::to_string(x) + ":" +
                     std::to_string(y));
    return nameOutcome(name);
}

ScriptWorld::Outcome FakeWorld::face(std::string_view name, Direction direction) {
    events.push_back("face:" + std::string(name) + ":" + std::to_string(direction));
    return nameOutcome(name);
}

ScriptWorld::Outcome FakeWorld::hide(std::string_view name) {
    events.push_back("hide:" + std::string(name));
    return nameOutcome(name);
}

ScriptWorld::Outcome FakeWorld::show(std::string_view name) {
    events.push_back("show:" + std::string(name));
    return nameOutcome(name);
}

ScriptWorld::Outcome FakeWorld::setTile(std::string_view layer, int x, int y, std::int64_t gid) {
    // The checks run in order: cell, tile, then layer. Only a bad layer leaves a line behind.
    if (x > 50 || y > 50) return Outcome::OutsideMap;
    if (gid > 100) return Outcome::BadTile;
    events.push_back("tile:" + std::string(layer) + ":" + std::to_string(x) + ":" +
                     std::to_string(y) + ":" + std::to_string(gid));
    return nameOutcome(layer);
}

ScriptWorld::Outcome FakeWorld::warp(std::string_view map, std::string_view spawn) {
    if (map == "nowhere") return Outcome::NoSuchMap;
    events.push_back("warp:" + std::string(map) + ":" + std::string(spawn));
    return Outcome::Done;
}

HeroPlace FakeWorld::hero() { return heroPlace; }

// Answers n itself, the same on every run, so tests need no seed.
int FakeWorld::random(int n) {
    events.push_back("random:" + std::to_string(n));
    return n;
}

void FakeWorld::log(std::string_view text) { events.push_back("log:" + std::string(text)); }

bool FakeWorld::save(std::string& why) {
    events.push_back("save");
    // The reason is written only on failure; on success the caller's string stays as it was.
    if (saveFails) why = "disk full";
    return !saveFails;
}

std::unique_ptr<MapScript> ScriptTest::open(const std::string& source, FakeWorld* in) {
    std::string error;
    auto script = host.open(in ? *in : world, "test.lua", source, error);
    // A failed load marks the test as failed but does not stop it, so the caller can still receive
    // null.
    EXPECT_TRUE(script) << error;
    return script;
}

std::unique_ptr<MapScript> ScriptTest::call(const std::string& body) {
    auto script = open("function go(name)\n" + body + "\nend\n");
    if (script) script->talk("go", "obj");
    return script;
}

std::string ScriptTest::events() const {
    std::string joined;
    // Reads the fixture's own world only; lines of a world passed to open() are not included.
    for (const std::string& line : world.events) joined += (joined.empty() ? "" : " / ") + line;
    return joined;
}

}  // namespace scripttest
