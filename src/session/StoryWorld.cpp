/*
 * Passes one map's script requests on to the shared StoryScripts, adding what the script does not
 * say itself: the path of its map and, where the script has to wait for an outcome, itself as
 * owner.
 */
#include "session/StoryWorld.h"

#include "session/StoryScripts.h"

StoryWorld::StoryWorld(StoryScripts& scripts, std::string mapPath)
    : scripts(scripts), path(std::move(mapPath)) {}

// Dereferences the owner, as ask and walkTo do, so attach must have been called before a script
// makes these requests.
void StoryWorld::say(std::string_view text) { scripts.say(*owner, text); }

void StoryWorld::ask(std::string_view question, const std::vector<std::string_view>& answers) {
    scripts.ask(*owner, question, answers);
}

ScriptWorld::Outcome StoryWorld::walkTo(std::string_view name, int x, int y) {
    return scripts.walkTo(*owner, path, name, Point{x, y});
}

// Needs no owner: the change is made at once and nothing is waited for.
ScriptWorld::Outcome StoryWorld::face(std::string_view name, Direction direction) {
    return scripts.face(path, name, direction);
}

ScriptWorld::Outcome StoryWorld::hide(std::string_view name) {
    return scripts.setHidden(path, name, true);
}

ScriptWorld::Outcome StoryWorld::show(std::string_view name) {
    return scripts.setHidden(path, name, false);
}

ScriptWorld::Outcome StoryWorld::setTile(std::string_view layer, int x, int y, std::int64_t gid) {
    return scripts.setTile(path, layer, Point{x, y}, gid);
}

ScriptWorld::Outcome StoryWorld::warp(std::string_view map, std::string_view spawn) {
    return scripts.warp(path, map, spawn);
}

HeroPlace StoryWorld::hero() { return scripts.heroPlace(); }

int StoryWorld::random(int n) { return scripts.random(n); }

void StoryWorld::log(std::string_view text) { scripts.log(text); }

bool StoryWorld::save(std::string& why) { return scripts.save(why); }
